// The resource compiler's refusals: each bad script fails with status 1 and
// writes no output.
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>

namespace {

const std::string kZrc = ZERKO_BINARY_DIR "/tools/zrc";

int Compile(const std::string& script, std::string* output) {
  std::string folder = z::test::MakeTempDir("zrc");
  // The temporary stream closes at the end of this statement, so the script is fully on disk
  // before the compiler starts.
  std::ofstream(folder + "/test.rc") << script;
  *output = folder + "/out.cpp";
  return z::test::RunCommand({kZrc, "--module", "m", "-o", *output, folder + "/test.rc"});
}

TEST(Zrc, RefusesBadScripts) {
  // Among the refusals are a string id and a named resource defined twice, a dialog with three
  // coordinates instead of four, and files that don't exist.
  const char* scripts[] = {
      "1 DIALOG 0, 0, 10, 10\nSTYLE WS_NOSUCHSTYLE\nBEGIN\nEND\n",
      "STRINGTABLE { 1 \"unterminated }\n",
      "STRINGTABLE { 1 \"a\"\n 1 \"b\" }\n",
      "1 ICON \"missing.ico\"\n",
      "1 DIALOG 0, 0, 10, 10\nBEGIN\n  BUTTONX \"x\", 1, 0, 0, 1, 1\nEND\n",
      "1 MENU { }\n",
      "#include \"missing.h\"\n",
      "A CEUX { 1 }\nA CEUX { 2 }\n",
      "1 DIALOG 0, 0, 10\nBEGIN\nEND\n",
      "#if X > 2\n#endif\n",
  };
  for (const char* script : scripts) {
    std::string output;
    EXPECT_EQ(Compile(script, &output), 1) << script;
    // A nonzero result from access means the output file is absent.
    EXPECT_NE(access(output.c_str(), F_OK), 0) << script;
  }
}

// A script with only a comment still succeeds and produces an output file, unlike the refused
// ones.
TEST(Zrc, AcceptsAnEmptyScript) {
  std::string output;
  EXPECT_EQ(Compile("// nothing\n", &output), 0);
  EXPECT_EQ(access(output.c_str(), F_OK), 0);
}

}  // namespace
