// zimg capture end to end on Xvfb: the root window painted a known colour,
// regions, the capture tool's naming, patterns, and a region chosen with the
// mouse through xdotool.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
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

const std::string kZimg = std::string(ZERKO_BIN_DIR) + "/zimg";
constexpr DWORD kOrange = 0xFF8000;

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

// Size of the picture and whether every pixel has the colour.
struct Facts {
  int width = 0, height = 0;
  bool uniform = false;
};

Facts Load(const std::string& path) {
  Image image;
  ImgLoadOptions o = DefaultLoadOptions();
  o.flags = IMGOPT_TRUE_COLOR;
  Facts f;
  if (image.LoadFile(z::DevicePath(path).c_str(), &o) != IMGERR_OK) return f;
  f.width = image.bits.header->biWidth;
  f.height = image.bits.header->biHeight;
  f.uniform = true;
  const auto* bytes = static_cast<const BYTE*>(image.bits.bits);
  const int stride = (f.width * 3 + 3) & ~3;
  for (int y = 0; y < f.height; ++y) {
    for (int x = 0; x < f.width; ++x) {
      const BYTE* p = bytes + y * stride + x * 3;
      if ((DWORD{p[2]} << 16 | DWORD{p[1]} << 8 | p[0]) != kOrange) f.uniform = false;
    }
  }
  return f;
}

class ZimgCapture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_FALSE(z::test::StartXvfb(640, 480).empty());
    ASSERT_EQ(z::test::RunCommand({"xsetroot", "-solid", "#ff8000"}), 0);
  }
  void SetUp() override { dir_ = z::test::MakeTempDir("capture"); }
  std::string dir_;
};

TEST_F(ZimgCapture, TheWholeScreenAndARegion) {
  Outcome whole = Zimg({"capture", dir_ + "/whole.png"});
  ASSERT_EQ(whole.status, 0) << whole.err;
  EXPECT_EQ(Trimmed(whole.out), dir_ + "/whole.png");
  Facts f = Load(dir_ + "/whole.png");
  EXPECT_EQ(f.width, 640);
  EXPECT_EQ(f.height, 480);
  EXPECT_TRUE(f.uniform);

  ASSERT_EQ(Zimg({"capture", "--region", "600,20,100,30", dir_ + "/part.bmp"}).status, 0);
  f = Load(dir_ + "/part.bmp");
  EXPECT_EQ(f.width, 40);  // clipped at the right edge
  EXPECT_EQ(f.height, 30);
  EXPECT_TRUE(f.uniform);

  Outcome outside = Zimg({"capture", "--region", "700,20,10,10", dir_ + "/none.png"});
  EXPECT_EQ(outside.status, 1);
  EXPECT_EQ(outside.err, "zimg: capture: the area lies outside the screen\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/none.png"));
}

TEST_F(ZimgCapture, NamesFollowTheCaptureToolAndPatterns) {
  const std::string captures = z::test::TempRoot() + "/home/Documents/Captures/";
  const std::string first = Trimmed(Zimg({"capture", "--region", "0,0,8,8"}).out);
  const std::string second = Trimmed(Zimg({"capture", "--region", "0,0,8,8", "--format", "bmp"}).out);
  EXPECT_EQ(std::filesystem::path(first).filename(), "Screen001.png") << first;
  EXPECT_EQ(std::filesystem::path(second).filename(), "Screen002.bmp") << second;
  EXPECT_EQ(std::filesystem::path(first).parent_path().filename(), "Captures");
  EXPECT_TRUE(std::filesystem::exists(first));

  for (const char* expected : {"/shot-001.png", "/shot-002.png"}) {
    EXPECT_EQ(Trimmed(Zimg({"capture", "--region", "0,0,8,8", dir_ + "/shot-%03d.png"}).out), dir_ + expected);
  }
}

// xclock, started by the test at a known place and size; its window id.
class Clock {
 public:
  Clock() {
    const std::vector<std::string> argv{"xclock", "-name", "ZimgClock", "-title", "Zimg Clock", "-geometry",
                                        "120x100+50+60"};
    std::vector<char*> words;
    for (const auto& w : argv) words.push_back(const_cast<char*>(w.c_str()));
    words.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      execvp(words[0], words.data());
      _exit(127);
    }
    for (int i = 0; i < 500 && id_.empty(); ++i) {
      int status = 0;
      id_ = z::test::CaptureCommand({"xdotool", "search", "--onlyvisible", "--name", "^Zimg Clock$"}, &status);
      if (status != 0) id_.clear();
      if (id_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    while (!id_.empty() && id_.back() == '\n') id_.pop_back();
  }
  ~Clock() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& id() const { return id_; }

 private:
  pid_t pid_ = -1;
  std::string id_;
};

TEST_F(ZimgCapture, WindowsByTitleIdAndFocus) {
  Clock clock;
  ASSERT_FALSE(clock.id().empty());
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--window", "Zimg Clock"},
                                               {"--window", clock.id()}}) {
    std::vector<std::string> words{"capture"};
    words.insert(words.end(), args.begin(), args.end());
    words.push_back(dir_ + "/window.png");
    Outcome run = Zimg(words);
    ASSERT_EQ(run.status, 0) << run.err;
    const Facts f = Load(dir_ + "/window.png");
    EXPECT_EQ(f.width, 120) << args[1];
    EXPECT_EQ(f.height, 100) << args[1];
    EXPECT_FALSE(f.uniform);  // the clock, not the root window
  }
  ASSERT_EQ(z::test::RunCommand({"xdotool", "windowfocus", "--sync", clock.id()}), 0);
  ASSERT_EQ(Zimg({"capture", "--active", dir_ + "/active.png"}).status, 0);
  EXPECT_EQ(Load(dir_ + "/active.png").width, 120);

  Outcome missing = Zimg({"capture", "--window", "No Such Window", dir_ + "/none.png"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "zimg: capture: no visible window has that title\n");
}

TEST_F(ZimgCapture, Monitors) {
  ASSERT_EQ(Zimg({"capture", "--monitor", "0", dir_ + "/m0.png"}).status, 0);
  const Facts f = Load(dir_ + "/m0.png");
  EXPECT_EQ(f.width, 640);
  EXPECT_EQ(f.height, 480);
  ASSERT_EQ(z::test::RunCommand({"xdotool", "mousemove", "--sync", "30", "30"}), 0);
  EXPECT_EQ(Zimg({"capture", "--monitor", "pointer", dir_ + "/mp.png"}).status, 0);
  EXPECT_EQ(Load(dir_ + "/mp.png").width, 640);
  Outcome none = Zimg({"capture", "--monitor", "5", dir_ + "/m5.png"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "zimg: capture: no such monitor\n");
}

// The picture stays on the clipboard after zimg has ended, in both forms,
// until another program takes the clipboard.
TEST_F(ZimgCapture, TheClipboardHoldsThePictureUntilAnotherProgramTakesIt) {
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
    const Facts f = Load(file);
    EXPECT_EQ(f.width, 20) << type;
    EXPECT_EQ(f.height, 11) << type;
    EXPECT_TRUE(f.uniform) << type;
  }
  ASSERT_EQ(z::test::RunCommand({"sh", "-c", "echo taken | xclip -selection clipboard -loops 1 & sleep 0.2; "
                                             "xclip -selection clipboard -o >/dev/null"}),
            0);
  // The server has let go: no process of that capture is left.
  bool gone = false;
  for (int i = 0; i < 250 && !gone; ++i) {
    gone = z::test::RunCommand({"pgrep", "-f", "capture --clipboard --region 0,0,20,11"}) != 0;
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(gone);
}

// The pointer is composited in only when asked for, where the screen shows it.
TEST_F(ZimgCapture, ThePointerWhenAsked) {
  ASSERT_EQ(z::test::RunCommand({"xdotool", "mousemove", "--sync", "300", "200"}), 0);
  ASSERT_EQ(Zimg({"capture", "--region", "280,180,40,40", dir_ + "/plain.png"}).status, 0);
  ASSERT_EQ(Zimg({"capture", "--cursor", "--region", "280,180,40,40", dir_ + "/pointer.png"}).status, 0);
  ASSERT_EQ(Zimg({"capture", "--cursor", "--region", "0,0,40,40", dir_ + "/elsewhere.png"}).status, 0);
  EXPECT_TRUE(Load(dir_ + "/plain.png").uniform);
  EXPECT_FALSE(Load(dir_ + "/pointer.png").uniform);
  EXPECT_TRUE(Load(dir_ + "/elsewhere.png").uniform);
}

TEST_F(ZimgCapture, WrongWordsShowTheUsage) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"capture", "--region", "1,2,3"},
                                               {"capture", "--select", "--region", "0,0,5,5"},
                                               {"capture", "--delay", "-1"},
                                               {"capture", "--active", "--monitor", "0"},
                                               {"capture", "--window"},
                                               {"capture", "a.png", "b.png"}}) {
    EXPECT_EQ(Zimg(args).status, 2) << args[1];
  }
}

// Waits until the window with the title has the keyboard focus.
bool WaitForFocus(const std::string& title) {
  for (int i = 0; i < 500; ++i) {
    int status = 0;
    const std::string name = z::test::CaptureCommand({"xdotool", "getwindowfocus", "getwindowname"}, &status);
    if (status == 0 && name == title + "\n") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void Xdo(const std::vector<std::string>& args) {
  std::vector<std::string> words{"xdotool"};
  words.insert(words.end(), args.begin(), args.end());
  ASSERT_EQ(z::test::RunCommand(words), 0);
}

TEST_F(ZimgCapture, ARegionChosenWithTheMouse) {
  Outcome run;
  std::thread capture([&] { run = Zimg({"capture", "--select", dir_ + "/chosen.png"}); });
  const bool shown = WaitForFocus("Select a region");
  if (shown) {
    Xdo({"mousemove", "--sync", "100", "100", "mousedown", "1"});
    Xdo({"mousemove", "--sync", "150", "130"});
    Xdo({"mousemove", "--sync", "220", "160", "mouseup", "1"});
    Xdo({"key", "Return"});
  }
  capture.join();
  ASSERT_TRUE(shown);
  ASSERT_EQ(run.status, 0) << run.err;
  const Facts f = Load(dir_ + "/chosen.png");
  EXPECT_EQ(f.width, 120);
  EXPECT_EQ(f.height, 60);
  EXPECT_TRUE(f.uniform);  // the frame and handles are not in the picture
}

TEST_F(ZimgCapture, EscapeCancelsTheChoice) {
  Outcome run;
  std::thread capture([&] { run = Zimg({"capture", "--select", dir_ + "/cancelled.png"}); });
  const bool shown = WaitForFocus("Select a region");
  if (shown) Xdo({"key", "Escape"});
  capture.join();
  ASSERT_TRUE(shown);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "zimg: capture: cancelled\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/cancelled.png"));
}

}  // namespace
