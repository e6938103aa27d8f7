// zimg capture end to end on Xvfb, each case once with no window manager and
// once under openbox: the root window painted a known colour, two RandR
// monitors, regions, windows with and without the frame their window
// manager draws, the capture tool's naming, patterns, the clipboard, and
// choices made with the mouse through xdotool.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "imaging/core/image.h"
#include "platform/kernel/paths.h"
#include "tests/support/test_support.h"

namespace {

using namespace std::chrono_literals;

const std::string kZimg = std::string(ZERKO_BIN_DIR) + "/zimg";
constexpr DWORD kOrange = 0xFF8000;
constexpr DWORD kBlue = 0x0000FF;
constexpr int kScreenWidth = 640, kScreenHeight = 480;

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

Outcome Zimg(std::vector<std::string> args) {
  args.insert(args.begin(), kZimg);
  Outcome run;
  run.out = z::test::CaptureCommand(args, &run.status, &run.err);
  return run;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// Waits until the condition holds, or ten seconds have passed.
template <typename Condition>
bool WaitFor(Condition holds) {
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (!holds()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

void Xdo(const std::vector<std::string>& args) {
  std::vector<std::string> words{"xdotool"};
  words.insert(words.end(), args.begin(), args.end());
  ASSERT_EQ(z::test::RunCommand(words), 0);
}

// A saved picture as 0xRRGGBB pixels, rows from the top.
struct Picture {
  int width = 0, height = 0;
  std::vector<DWORD> pixels;

  bool Uniform(DWORD colour) const {
    if (pixels.empty()) return false;
    for (DWORD p : pixels) {
      if (p != colour) return false;
    }
    return true;
  }
  bool operator==(const Picture&) const = default;
};

Picture Load(const std::string& path) {
  Image image;
  ImgLoadOptions o = DefaultLoadOptions();
  o.flags = IMGOPT_TRUE_COLOR;
  Picture picture;
  if (image.LoadFile(z::DevicePath(path).c_str(), &o) != IMGERR_OK) return picture;
  picture.width = image.bits.header->biWidth;
  picture.height = image.bits.header->biHeight;
  const auto* bytes = static_cast<const BYTE*>(image.bits.bits);
  const int stride = (picture.width * 3 + 3) & ~3;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const BYTE* p = bytes + y * stride + x * 3;
      picture.pixels.push_back(DWORD{p[2]} << 16 | DWORD{p[1]} << 8 | p[0]);
    }
  }
  return picture;
}

struct Box {
  long x = 0, y = 0, width = 0, height = 0;
  std::string Region() const {
    return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) + "," + std::to_string(height);
  }
};

// The number after "label" in xwininfo's report.
long Field(const std::string& report, const std::string& label) {
  const auto at = report.find(label);
  return at == std::string::npos ? -1 : std::stol(report.substr(at + label.size()));
}

// Where the window's client area is (xwininfo gives the outer corner of its
// X border), widened by that border and the frame extents its window
// manager announces when withFrame.
Box WindowBox(const std::string& id, bool withFrame) {
  const std::string info = z::test::CaptureCommand({"xwininfo", "-id", id});
  const long border = Field(info, "Border width:");
  const Box client{Field(info, "Absolute upper-left X:") + border, Field(info, "Absolute upper-left Y:") + border,
                   Field(info, "Width:"), Field(info, "Height:")};
  if (!withFrame) return client;
  const std::string extents = z::test::CaptureCommand({"xprop", "-id", id, "_NET_FRAME_EXTENTS"});
  long left = 0, right = 0, top = 0, bottom = 0;
  char comma;
  const auto equals = extents.find('=');
  std::istringstream numbers(equals == std::string::npos ? "" : extents.substr(equals + 1));
  if (!(numbers >> left >> comma >> right >> comma >> top >> comma >> bottom)) left = right = top = bottom = 0;
  left += border, right += border, top += border, bottom += border;
  return Box{client.x - left, client.y - top, client.width + left + right, client.height + top + bottom};
}

// A window of another program, started at a place and size; gone from the
// screen when this ends.
class Client {
 public:
  Client(const std::string& title, const std::vector<std::string>& argv) {
    std::vector<char*> words;
    for (const auto& w : argv) words.push_back(const_cast<char*>(w.c_str()));
    words.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      execvp(words[0], words.data());
      _exit(127);
    }
    // Shown, and framed when a window manager runs.
    WaitFor([&] {
      int status = 0;
      id_ = Trimmed(
          z::test::CaptureCommand({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}, &status));
      if (status != 0 || id_.empty() || id_.find('\n') != std::string::npos) return false;
      return !z::test::WindowManagerManages() ||
             z::test::CaptureCommand({"xprop", "-id", id_, "_NET_FRAME_EXTENTS"}).find('=') != std::string::npos;
    });
  }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;
  ~Client() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    WaitFor([&] { return z::test::RunCommand({"sh", "-c", "xwininfo -id " + id_ + " >/dev/null 2>&1"}) != 0; });
  }
  const std::string& id() const { return id_; }

 private:
  pid_t pid_ = -1;
  std::string id_;
};

// A digital xclock showing its title and nothing that changes; it takes
// no keyboard focus.
Client Clock(const std::string& title, const std::string& geometry) {
  return Client(title, {"xclock", "-digital", "-strftime", title, "-title", title, "-bg", "#2050a0", "-fg", "white",
                        "-geometry", geometry});
}

// An xterm running nothing, which takes the focus; geometry in characters.
Client Terminal(const std::string& title, const std::string& geometry) {
  return Client(title, {"xterm", "-title", title, "-geometry", geometry, "-e", "sleep", "600"});
}

std::string WindowManagerName(const testing::TestParamInfo<bool>& info) {
  return info.param ? "Openbox" : "NoWindowManager";
}

class ZimgCapture : public testing::TestWithParam<bool> {
 protected:
  // Two monitors side by side, the left one primary (RandR keeps the
  // screen's own monitor as a third), once for the process's display.
  static void SetUpTestSuite() {
    static bool ready = false;
    if (ready) return;
    ASSERT_FALSE(z::test::StartXvfb(kScreenWidth, kScreenHeight).empty());
    ASSERT_EQ(z::test::RunCommand({"xrandr", "--setmonitor", "*left", "320/85x480/127+0+0", "none"}), 0);
    ASSERT_EQ(z::test::RunCommand({"xrandr", "--setmonitor", "right", "320/85x480/127+320+0", "none"}), 0);
    ready = true;
  }
  void SetUp() override {
    // The cases without a window manager run first: openbox stays until the process ends.
    if (GetParam()) {
      ASSERT_TRUE(z::test::StartOpenbox()) << "openbox did not start";
    } else {
      ASSERT_FALSE(z::test::WindowManagerManages()) << "a window manager runs already";
    }
    ASSERT_EQ(z::test::RunCommand({"xsetroot", "-solid", "#ff8000"}), 0);
    dir_ = z::test::MakeTempDir("capture");
  }

  Picture Capture(std::vector<std::string> args, const std::string& name) {
    args.insert(args.begin(), "capture");
    args.push_back(dir_ + "/" + name);
    const Outcome run = Zimg(args);
    EXPECT_EQ(run.status, 0) << run.err;
    return Load(dir_ + "/" + name);
  }
  // The area as it stays: captured until two pictures in a row agree, so
  // that a window manager's drawing has settled.
  Picture Settled(const Box& box) {
    Picture last, now;
    WaitFor([&] {
      last = now;
      now = Capture({"--region", box.Region()}, "settled.png");
      return !now.pixels.empty() && now == last;
    });
    return now;
  }
  // Gives the window the focus as a user would: through the window manager when there is one.
  void Activate(const std::string& id) { Xdo({GetParam() ? "windowactivate" : "windowfocus", "--sync", id}); }

  std::string dir_;
};

// Two suites, so that every case without a window manager runs before openbox starts.
INSTANTIATE_TEST_SUITE_P(NoWindowManager, ZimgCapture, testing::Values(false), WindowManagerName);
INSTANTIATE_TEST_SUITE_P(Openbox, ZimgCapture, testing::Values(true), WindowManagerName);

TEST_P(ZimgCapture, TheWholeScreenAndARegion) {
  Outcome whole = Zimg({"capture", dir_ + "/whole.png"});
  ASSERT_EQ(whole.status, 0) << whole.err;
  EXPECT_EQ(Trimmed(whole.out), dir_ + "/whole.png");
  const Picture screen = Load(dir_ + "/whole.png");
  EXPECT_EQ(screen.width, kScreenWidth);
  EXPECT_EQ(screen.height, kScreenHeight);
  EXPECT_TRUE(screen.Uniform(kOrange));

  const Picture part = Capture({"--region", "600,20,100,30"}, "part.bmp");
  EXPECT_EQ(part.width, 40);  // clipped at the right edge
  EXPECT_EQ(part.height, 30);
  EXPECT_TRUE(part.Uniform(kOrange));

  Outcome outside = Zimg({"capture", "--region", "700,20,10,10", dir_ + "/none.png"});
  EXPECT_EQ(outside.status, 1);
  EXPECT_EQ(outside.err, "zimg: capture: the area lies outside the screen\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/none.png"));
}

TEST_P(ZimgCapture, NamesFollowTheCaptureToolAndPatterns) {
  std::filesystem::remove_all(z::test::TempRoot() + "/home/Documents/Captures");
  const std::string first = Trimmed(Zimg({"capture", "--region", "0,0,8,8"}).out);
  const std::string second = Trimmed(Zimg({"capture", "--region", "0,0,8,8", "--format", "bmp"}).out);
  EXPECT_EQ(std::filesystem::path(first).filename(), "Screen001.png") << first;
  EXPECT_EQ(std::filesystem::path(second).filename(), "Screen002.bmp") << second;
  EXPECT_EQ(std::filesystem::path(first).parent_path().filename(), "Captures");
  EXPECT_EQ(Load(first).width, 8);
  EXPECT_EQ(Load(second).width, 8);

  for (const char* expected : {"/shot-001.png", "/shot-002.png"}) {
    EXPECT_EQ(Trimmed(Zimg({"capture", "--region", "0,0,8,8", dir_ + "/shot-%03d.png"}).out), dir_ + expected);
  }
  const std::time_t now = std::time(nullptr);
  char year[8];
  std::strftime(year, sizeof year, "%Y", std::localtime(&now));
  const std::string dated = Trimmed(Zimg({"capture", "--region", "0,0,8,8", dir_ + "/at-%Y.png"}).out);
  EXPECT_EQ(dated, dir_ + "/at-" + year + ".png");
  EXPECT_TRUE(std::filesystem::exists(dated));
}

// By title and by id, with the frame and without: the picture is the
// window's area of the screen, pixel for pixel.
TEST_P(ZimgCapture, WindowsByTitleAndId) {
  const Client client = Clock("Zimg Clock", "140x90+60+70");
  ASSERT_FALSE(client.id().empty());
  if (GetParam()) {
    ASSERT_GT(WindowBox(client.id(), true).height, 90) << "openbox drew no frame";
  }
  for (bool withFrame : {true, false}) {
    const Box box = WindowBox(client.id(), withFrame);
    const Picture expected = Settled(box);
    for (const std::string& which : {std::string("Zimg Clock"), client.id()}) {
      std::vector<std::string> args{"--window", which};
      if (!withFrame) args.push_back("--no-frame");
      const Picture picture = Capture(args, "window.png");
      EXPECT_EQ(picture.width, box.width) << which << " frame " << withFrame;
      EXPECT_EQ(picture.height, box.height) << which << " frame " << withFrame;
      EXPECT_TRUE(picture == expected) << which << " frame " << withFrame;
    }
  }
  Outcome missing = Zimg({"capture", "--window", "No Such Window", dir_ + "/none.png"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "zimg: capture: no visible window has that title\n");
}

TEST_P(ZimgCapture, TheActiveWindowWithAndWithoutItsFrame) {
  const Client first = Terminal("Zimg First", "12x3+20+30");
  const Client second = Terminal("Zimg Second", "12x3+300+200");
  ASSERT_FALSE(first.id().empty());
  ASSERT_FALSE(second.id().empty());
  Activate(first.id());
  for (bool withFrame : {true, false}) {
    const Box box = WindowBox(first.id(), withFrame);
    const Picture expected = Settled(box);
    const Picture picture =
        Capture(withFrame ? std::vector<std::string>{"--active"} : std::vector<std::string>{"--active", "--no-frame"},
                "active.png");
    EXPECT_EQ(picture.width, box.width) << withFrame;
    EXPECT_EQ(picture.height, box.height) << withFrame;
    EXPECT_TRUE(picture == expected) << withFrame;
  }
}

TEST_P(ZimgCapture, Monitors) {
  const Picture left = Capture({"--monitor", "0"}, "m0.png");
  EXPECT_EQ(left.width, 320);
  EXPECT_EQ(left.height, kScreenHeight);
  const Client client = Clock("Zimg Right", "100x60+400+100");  // tells the right half from the left one
  const Picture expected = Settled(Box{320, 0, 320, kScreenHeight});
  const Picture right = Capture({"--monitor", "1"}, "m1.png");
  EXPECT_EQ(right.width, 320);
  EXPECT_TRUE(right == expected);
  Xdo({"mousemove", "500", "30"});
  EXPECT_TRUE(Capture({"--monitor", "pointer"}, "mp.png") == right);
  Outcome none = Zimg({"capture", "--monitor", "5", dir_ + "/m5.png"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "zimg: capture: no such monitor\n");
}

// The picture stays on the clipboard after zimg has ended, in both forms,
// until another program takes the clipboard.
TEST_P(ZimgCapture, TheClipboardHoldsThePictureUntilAnotherProgramTakesIt) {
  ASSERT_EQ(Zimg({"capture", "--clipboard", "--region", "0,0,20,11"}).status, 0);
  int status = 0;
  const std::string targets =
      z::test::CaptureCommand({"xclip", "-selection", "clipboard", "-t", "TARGETS", "-o"}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(targets.find("image/png"), std::string::npos) << targets;
  EXPECT_NE(targets.find("image/bmp"), std::string::npos) << targets;
  for (const char* type : {"png", "bmp"}) {
    const std::string file = dir_ + "/from-clipboard." + type;
    const std::string command = std::string("xclip -selection clipboard -t image/") + type + " -o > " + file;
    ASSERT_EQ(z::test::RunCommand({"sh", "-c", command}), 0) << type;
    const Picture picture = Load(file);
    EXPECT_EQ(picture.width, 20) << type;
    EXPECT_EQ(picture.height, 11) << type;
    EXPECT_TRUE(picture.Uniform(kOrange)) << type;
  }
  // xclip asks for the selection and goes into the background; the server
  // may take the request a little later, so read until its text comes.
  ASSERT_EQ(z::test::RunCommand({"sh", "-c", "echo taken | xclip -selection clipboard -loops 1"}), 0);
  EXPECT_TRUE(WaitFor([] { return z::test::CaptureCommand({"xclip", "-selection", "clipboard", "-o"}) == "taken\n"; }));
  // The server has let go: no process of that capture is left.
  EXPECT_TRUE(WaitFor([] {
    return z::test::RunCommand({"pgrep", "-f", "capture --clipboard --region 0,0,20,11"}) != 0;
  }));
}

// The pointer is composited in only when asked for, where the screen shows it.
TEST_P(ZimgCapture, ThePointerWhenAsked) {
  Xdo({"mousemove", "300", "200"});
  EXPECT_TRUE(Capture({"--region", "280,180,40,40"}, "plain.png").Uniform(kOrange));
  EXPECT_FALSE(Capture({"--cursor", "--region", "280,180,40,40"}, "pointer.png").Uniform(kOrange));
  EXPECT_TRUE(Capture({"--cursor", "--region", "0,0,40,40"}, "elsewhere.png").Uniform(kOrange));
}

// The screen is read when the delay is over: a change made meanwhile is in.
TEST_P(ZimgCapture, TheDelayComesBeforeTheScreenIsRead) {
  Outcome run;
  std::thread capture([&] { run = Zimg({"capture", "--delay", "1", "--region", "0,0,30,30", dir_ + "/later.png"}); });
  const int painted = z::test::RunCommand({"xsetroot", "-solid", "#0000ff"});
  capture.join();
  ASSERT_EQ(painted, 0);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Load(dir_ + "/later.png").Uniform(kBlue));
}

// Waits until the window with the title has the keyboard focus.
bool WaitForFocus(const std::string& title) {
  return WaitFor([&] {
    int status = 0;
    const std::string name = z::test::CaptureCommand({"xdotool", "getwindowfocus", "getwindowname"}, &status);
    return status == 0 && name == title + "\n";
  });
}

// zimg capture --select with the extra words, driven by the input once its
// window has the focus.
template <typename Input>
Outcome Select(const std::vector<std::string>& words, Input input) {
  Outcome run;
  std::vector<std::string> args{"capture", "--select"};
  args.insert(args.end(), words.begin(), words.end());
  std::thread capture([&] { run = Zimg(args); });
  const bool shown = WaitForFocus("Select a region");
  if (shown) input();
  capture.join();
  EXPECT_TRUE(shown) << "the selection window had no focus";
  return run;
}

// The region dragged is that part of the screen, pixel for pixel (a
// window across its corner shows where it lies), without the tracker's
// frame and handles.
TEST_P(ZimgCapture, ARegionChosenWithTheMouse) {
  const Client client = Clock("Zimg Corner", "100x80+180+140");
  const Picture expected = Settled(Box{100, 100, 120, 60});
  const Outcome run = Select({dir_ + "/chosen.png"}, [] {
    Xdo({"mousemove", "100", "100", "mousedown", "1"});
    Xdo({"mousemove", "150", "130"});
    Xdo({"mousemove", "220", "160", "mouseup", "1"});
    Xdo({"key", "Return"});
  });
  ASSERT_EQ(run.status, 0) << run.err;
  const Picture picture = Load(dir_ + "/chosen.png");
  EXPECT_EQ(picture.width, 120);
  EXPECT_EQ(picture.height, 60);
  EXPECT_FALSE(picture.Uniform(kOrange));
  EXPECT_TRUE(picture == expected);
}

// The window the choice is made on has left the screen by the time the
// file is there, though it is torn down only after the save.
TEST_P(ZimgCapture, TheSelectionWindowIsGoneOnceTheFileIsThere) {
  const std::string out = dir_ + "/gone.png";
  bool fileSeen = false, windowSeen = true;
  const Outcome run = Select({out}, [&] {
    Xdo({"mousemove", "10", "10", "mousedown", "1"});
    Xdo({"mousemove", "60", "50", "mouseup", "1"});
    Xdo({"key", "Return"});
    fileSeen = WaitFor([&] { return std::filesystem::exists(out); });
    windowSeen = z::test::RunCommand({"xdotool", "search", "--onlyvisible", "--name", "^Select a region$"}) == 0;
  });
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fileSeen);
  EXPECT_FALSE(windowSeen);
}

TEST_P(ZimgCapture, EscapeCancelsTheChoice) {
  const Outcome run = Select({dir_ + "/cancelled.png"}, [] { Xdo({"key", "Escape"}); });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "zimg: capture: cancelled\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/cancelled.png"));
}

// A click without a drag (the hand may move two pixels) takes the topmost
// window under it (the one mapped last, where two overlap), framed unless
// --no-frame; a click on its title bar takes it too.
TEST_P(ZimgCapture, AClickTakesTheWindowUnderIt) {
  const Client below = Clock("Zimg Below", "160x100+40+50");
  const Client above = Clock("Zimg Above", "160x100+120+110");
  ASSERT_FALSE(below.id().empty());
  ASSERT_FALSE(above.id().empty());
  struct Case {
    bool withFrame;
    long dx, dy;  // from the top left of the client area of the window above
    int jitter;   // how far the pointer moves while pressed
  };
  const Box client = WindowBox(above.id(), false);
  std::vector<Case> cases{{true, 20, 15, 0}, {false, 20, 15, 0}, {true, 30, 20, 2}};
  if (client.y - WindowBox(above.id(), true).y > 4) cases.push_back({true, 40, -3, 0});  // the title bar
  for (const Case& c : cases) {
    const Box box = WindowBox(above.id(), c.withFrame);
    const Picture expected = Settled(box);
    std::vector<std::string> words{dir_ + "/clicked.png"};
    if (!c.withFrame) words.push_back("--no-frame");
    const std::string x = std::to_string(client.x + c.dx), y = std::to_string(client.y + c.dy);
    const std::string x2 = std::to_string(client.x + c.dx + c.jitter), y2 = std::to_string(client.y + c.dy + c.jitter);
    const Outcome run = Select(words, [&] {
      Xdo({"mousemove", x, y, "mousedown", "1", "mousemove", x2, y2, "mouseup", "1"});
    });
    ASSERT_EQ(run.status, 0) << run.err;
    const Picture picture = Load(dir_ + "/clicked.png");
    EXPECT_EQ(picture.width, box.width) << c.withFrame << " " << c.dy << " " << c.jitter;
    EXPECT_EQ(picture.height, box.height) << c.withFrame << " " << c.dy << " " << c.jitter;
    EXPECT_TRUE(picture == expected) << c.withFrame << " " << c.dy << " " << c.jitter;
  }
}

// Where no window is, the click takes what lies there: the whole screen.
TEST_P(ZimgCapture, AClickOnTheBareDesktopTakesTheWholeScreen) {
  const Client client = Clock("Zimg Aside", "100x60+20+30");
  const Picture expected = Settled(Box{0, 0, kScreenWidth, kScreenHeight});
  const Outcome run = Select({dir_ + "/desktop.png"}, [] { Xdo({"mousemove", "500", "400", "click", "1"}); });
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Load(dir_ + "/desktop.png") == expected);
}

TEST(ZimgCaptureWords, WrongWordsShowTheUsage) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"capture", "--region", "1,2,3"},
                                               {"capture", "--select", "--region", "0,0,5,5"},
                                               {"capture", "--delay", "-1"},
                                               {"capture", "--active", "--monitor", "0"},
                                               {"capture", "--window"},
                                               {"capture", "a.png", "b.png"}}) {
    EXPECT_EQ(Zimg(args).status, 2) << args[1];
  }
}

}  // namespace
