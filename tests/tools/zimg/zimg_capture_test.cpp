// zimg capture end to end on Xvfb: the root window painted a known colour,
// regions, the capture tool's naming, patterns, and a region chosen with the
// mouse through xdotool.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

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
  EXPECT_EQ(outside.err, "zimg: capture: the region lies outside the screen\n");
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

TEST_F(ZimgCapture, WrongWordsShowTheUsage) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"capture", "--region", "1,2,3"},
                                               {"capture", "--select", "--region", "0,0,5,5"},
                                               {"capture", "--delay", "-1"},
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
