// zimg end to end: the program in the build's bin folder, real files.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "imaging/core/image.h"
#include "tests/io/file_test_util.h"
#include "tests/support/script_server.h"

namespace {

// Runs the built zimg program as a child process and checks its exit status, standard output and
// standard error, mostly as exact text. The tests cover the format list, info, convert, the pixel
// budget, usage errors, help and pictures read over HTTP. They share one runner, which sets up the
// leak checker's environment before it starts the child. Status 0 means success, 1 that the work
// failed and 2 that the arguments were wrong. Inputs are generated pictures or files from the test
// data folder.
const std::string kZimg = std::string(ZERKO_BIN_DIR) + "/zimg";
const std::string kCorpus = std::string(ZERKO_TESTDATA_DIR) + "/bmp/bmpsuite/g/";

// zimg's exit status and what it printed.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// zimg built with the leak checker gets the test programs' suppressions
// (tests/support/test_main.cpp), quietly, so its error output stays its own.
void SuppressLibraryLeaksOfChildren() {
  // The static initialiser runs once per test process, however many commands follow. The temporary
  // stream closes at the end of its statement, so the file is complete before a child reads it,
  // and the final 1 makes setenv replace a value that is already set.
  static const bool done = [] {
    const std::string path = z::test::TempRoot() + "/zimg-lsan.supp";
    std::ofstream(path) << "leak:libfontconfig.so\nleak:libcrypto.so\n";
    return setenv("LSAN_OPTIONS", ("suppressions=" + path + ":print_suppressions=0").c_str(), 1) == 0;
  }();
  (void)done;
}

Outcome Zimg(std::vector<std::string> args) {
  // Has to come before the command starts, because a child gets its environment at launch.
  SuppressLibraryLeaksOfChildren();
  args.insert(args.begin(), kZimg);
  Outcome run;
  run.out = z::test::CaptureCommand(args, &run.status, &run.err);
  return run;
}

// Without a newline find returns npos, and substr then gives the whole text.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

std::string CaptureBmp(const std::string& name) {
  Image image;
  EXPECT_TRUE(image.Create(240, 320, 24, nullptr, 0));
  auto* bytes = static_cast<BYTE*>(image.bits.bits);
  // 240 pixels of 3 bytes make 720 bytes a row, a multiple of 4, so there is no padding and 720 *
  // 320 = 230400 bytes cover the picture. Neighbouring bytes differ by 11 and each row starts 240
  // further on (modulo 256), so shifted or swapped neighbouring rows would show.
  for (int i = 0; i < 230400; ++i) bytes[i] = static_cast<BYTE>(i * 11);
  const std::string path = TempFile(name);
  EXPECT_EQ(image.SaveFile(z::DevicePath(path).c_str(), nullptr, 95), IMGERR_OK);
  return path;
}

TEST(Zimg, ListsTheBuiltInFormats) {
  Outcome run = Zimg({"formats"});
  EXPECT_EQ(run.status, 0);
  // The whole line is matched, column spacing and newline included, but other lines may stand
  // around it.
  EXPECT_NE(run.out.find("BMP      2bp,bmp                  read/write built-in\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("WBMP     wbmp                     read       built-in\n"), std::string::npos) << run.out;
}

TEST(Zimg, InfoShowsSizeDepthAndEncoding) {
  struct Case {
    std::string path;
    std::string line;
  };
  const Case cases[] = {
      {CaptureBmp("capture.bmp"), "240x320 24-bit Uncompressed"},
      {kCorpus + "pal8rle.bmp", "127x64 8-bit RLE8 compression"},
      {kCorpus + "pal4rle.bmp", "127x64 4-bit RLE4 compression"},
      {kCorpus + "pal1.bmp", "127x64 1-bit Uncompressed"},
  };
  for (const Case& c : cases) {
    Outcome run = Zimg({"info", c.path});
    EXPECT_EQ(run.status, 0) << c.path << ": " << run.out;
    EXPECT_EQ(FirstLine(run.out), c.line) << c.path;
  }
  // The literal holds zero bytes, so its length 6 is passed explicitly; without it the string
  // would end at once. Eight more zeros bring the file to 14 bytes, and one byte holds each
  // 8-pixel row.
  const std::string wbmp = TempFile("small.wbmp");
  // 8 x 2 pixels; the codec wants at least 14 bytes.
  std::ofstream(wbmp, std::ios::binary) << std::string("\0\0\x08\x02\xF0\x0F", 6) + std::string(8, '\0');
  Outcome run = Zimg({"info", wbmp});
  EXPECT_EQ(FirstLine(run.out), "8x2 1-bit WAP Bitmap");
}

TEST(Zimg, ConvertKeepsEveryPixel) {
  const std::string in = CaptureBmp("in.bmp");
  const std::string out = TempFile("out.bmp");
  Outcome run = Zimg({"convert", in, out, "--quality", "80"});
  EXPECT_EQ(run.status, 0) << run.out;
  // Compares whole files, not just pixels: both are 24-bit BMPs written by the same library, so
  // headers must match too. The quality option is accepted but must not alter a BMP.
  EXPECT_EQ(ReadHostFile(out), ReadHostFile(in));

  // A palette file becomes a BMP again, at its own depth.
  const std::string pal = TempFile("pal8.bmp");
  run = Zimg({"convert", kCorpus + "pal8rle.bmp", pal});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(FirstLine(Zimg({"info", pal}).out), "127x64 8-bit Uncompressed");
}

// "zimg: FILE: text", the library's text as it stands, and the system's
// reason when the file itself failed.
TEST(Zimg, FailuresExitWithOneNamingTheFileAndTheReason) {
  const std::string in = CaptureBmp("src.bmp");
  const std::string png = TempFile("picture.zzz");  // a name no codec claims
  // The content is a good BMP, so the failures expected for this file come from its name alone.
  std::filesystem::copy_file(in, png);
  struct Case {
    std::vector<std::string> args;
    std::string file;
    std::string text;
  };
  const std::string kUnsupported = "Save into the selected image format is not supported.";
  const std::string kNotOpened = "The image file could not be opened. (No such file or directory)";
  const std::string kNewer = "Image file is corrupted or contain newer and not supported image version.";
  const std::string missing = TempFile("missing.bmp");
  const std::string noFolder = TempFile("no-such-folder") + "/x.bmp";
  // The file named in the message is the one at fault: the output for an unsupported format or a
  // missing folder, the input otherwise.
  const Case cases[] = {
      {{"convert", in, TempFile("out.txt")}, TempFile("out.txt"), kUnsupported},
      {{"convert", in, TempFile("out.wbmp")}, TempFile("out.wbmp"), kUnsupported},
      {{"convert", missing, TempFile("x.bmp")}, missing, kNotOpened},
      {{"convert", in, noFolder}, noFolder, kNotOpened},
      {{"convert", kCorpus + "pal8v4.bmp", TempFile("v4.bmp")},
       kCorpus + "pal8v4.bmp",
       "Image data file corrupted or file has a unknown data format."},
      {{"convert", png, TempFile("x.bmp")}, png, kNewer},
      {{"info", missing}, missing, kNotOpened},
      {{"info", "missing.png"}, "missing.png", kNotOpened},
      {{"info", png}, png, kNewer},
  };
  for (const Case& c : cases) {
    Outcome run = Zimg(c.args);
    EXPECT_EQ(run.status, 1) << c.args.back();
    // Equality, not a search: the message must be the only thing printed, with no usage text after
    // it.
    EXPECT_EQ(run.err, "zimg: " + c.file + ": " + c.text + "\n");
    EXPECT_EQ(run.out, "");
  }
  // A refused save must leave no file behind. This relies on TempFile giving the same path for the
  // same name and not creating the file itself.
  EXPECT_FALSE(std::filesystem::exists(TempFile("out.txt")));
  EXPECT_FALSE(std::filesystem::exists(TempFile("out.wbmp")));
}

// The pixel budget: 2^28 pixels unless --max-pixels says otherwise (0: none).
TEST(Zimg, MaxPixelsLimitsWhatConvertLoads) {
  const std::string in = CaptureBmp("budget.bmp");  // 240 x 320 = 76800 pixels
  const auto tooLarge = [](const std::string& file) {
    return "zimg: " + file + ": The image has more pixels than loading allows.\n";
  };
  const std::string huge = std::string(ZERKO_TESTDATA_DIR) + "/regressions/bmp-huge-declared-rle8.bmp";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  // The limit is inclusive: 76799 refuses the 76800-pixel picture and 76800 lets it through. The
  // second case also puts the option before the file names, and the last one passes no option, so
  // the default budget has to stop it.
  const Case cases[] = {
      {{"convert", in, TempFile("b1.bmp"), "--max-pixels", "76799"}, 1, tooLarge(in)},
      {{"convert", "--max-pixels", "76800", in, TempFile("b2.bmp")}, 0, ""},
      {{"convert", in, TempFile("b3.bmp"), "--max-pixels", "0"}, 0, ""},
      {{"convert", huge, TempFile("b4.bmp")}, 1, tooLarge(huge)},
  };
  for (const Case& c : cases) {
    Outcome run = Zimg(c.args);
    EXPECT_EQ(run.status, c.status) << c.args[1];
    EXPECT_EQ(run.err, c.err) << c.args[1];
  }
  // The budget is enforced before any output is written, so the refused conversions leave nothing.
  EXPECT_FALSE(std::filesystem::exists(TempFile("b1.bmp")));
  EXPECT_FALSE(std::filesystem::exists(TempFile("b4.bmp")));
}

TEST(Zimg, WrongArgumentsShowTheUsage) {
  // From no command at all to an option without its value. The bounds are tested just outside:
  // quality 101, and -1 for the budget, where 0 is still valid.
  const std::vector<std::string> cases[] = {{},
                                            {"frobnicate"},
                                            {"info"},
                                            {"convert", "a.bmp"},
                                            {"convert", "a.bmp", "b.bmp", "--quality", "101"},
                                            {"convert", "a.bmp", "b.bmp", "--quality", "x"},
                                            {"convert", "a.bmp", "b.bmp", "--speed", "3"},
                                            {"convert", "a.bmp", "b.bmp", "--max-pixels", "-1"},
                                            {"convert", "a.bmp", "b.bmp", "--max-pixels"}};
  for (const auto& args : cases) {
    Outcome run = Zimg(args);
    EXPECT_EQ(run.status, 2) << args.size();  // 1 stays "the work failed"
    EXPECT_NE(run.err.find("usage: zimg"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  // The specific complaint comes first, ahead of the usage text.
  EXPECT_TRUE(Zimg({"frobnicate"}).err.starts_with("zimg: unknown command frobnicate\n"));
}

TEST(Zimg, HelpAndVersionGoToStandardOutput) {
  Outcome help = Zimg({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("usage: zimg formats\n")) << help.out;
  // Help that was asked for is a result, not an error, so standard error stays empty.
  EXPECT_EQ(help.err, "");
  Outcome version = Zimg({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.starts_with("zimg (Lumorax) ")) << version.out;
  EXPECT_EQ(version.err, "");
}

// Pictures served by a loopback HTTP server: info and convert read them
// over the network as they would read a file.
TEST(Zimg, ReadsPicturesFromWebAddresses) {
  const std::string root = z::test::MakeTempDir("web");
  const std::string bmp = CaptureBmp("web.bmp");
  // PNG is lossless, so converting the served picture back to BMP can be compared byte for byte
  // with the original.
  ASSERT_EQ(Zimg({"convert", bmp, root + "/x.png"}).status, 0);
  z::test::ScriptServer server("http_test_server.py", {"--root", root});
  // Without a port the addresses below would be useless, so the test stops here.
  ASSERT_NE(server.port(), 0);

  // The same picture is delivered in three ways, and the result must not depend on which.
  for (const char* kind : {"/file/", "/chunked/", "/slow/"}) {
    const std::string url = server.Url(std::string(kind) + "x.png");
    Outcome run = Zimg({"info", url});
    EXPECT_EQ(run.status, 0) << url << ": " << run.err;
    EXPECT_EQ(run.out, Zimg({"info", root + "/x.png"}).out) << url;
    // to_string turns the character into its code, so "/file/" gives from-web102.bmp and "/slow/"
    // from-web115.bmp; each kind gets its own output file.
    const std::string out = TempFile(std::string("from-web") + std::to_string(kind[1]) + ".bmp");
    run = Zimg({"convert", url, out});
    EXPECT_EQ(run.status, 0) << url << ": " << run.err;
    EXPECT_EQ(ReadHostFile(out), ReadHostFile(bmp)) << url;
  }

  for (const std::string& url : {server.Url("/status/404.png"), server.Url("/status/500.png")}) {
    const std::string notOpened = "zimg: " + url + ": The image file could not be opened.";
    for (const char* command : {"info", "convert"}) {
      std::vector<std::string> args = {command, url};
      // Only convert takes an output name; with one, info would get an extra argument.
      if (std::string(command) == "convert") args.push_back(TempFile("never.bmp"));
      Outcome run = Zimg(args);
      EXPECT_EQ(run.status, 1) << command << " " << url;
      // rfind from position 0 is a prefix test: the text must start with this message, while a
      // reason may follow it.
      EXPECT_EQ(run.err.rfind(notOpened, 0), 0u) << run.err;
    }
  }
}

}  // namespace
