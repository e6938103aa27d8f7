/*
 * Splits command lines and launches real programs through CreateProcessW, then checks exit codes,
 * waiting and errors. RunProbe starts a helper program with a fresh report path as its first
 * argument, waits for it, and only then reads back what the helper wrote about its start. Tests
 * that need other programs or a still-running process call CreateProcessW directly and follow the
 * same order: create, wait, read the exit code, close both handles.
 */
#include "platform/kernel/errors.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/process.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/threads.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Backslashes are literal unless they stand before a quote; there each pair gives one backslash,
// and a leftover one makes the quote literal. So "c:\\dir\\" in quotes keeps the first pair whole,
// while the last pair becomes one backslash and the quote closes the word. Inside quotes a doubled
// quote gives one quote. An empty line has no words, but a bare pair of quotes is one empty word.
TEST(CommandLine, SplitsByTheUsualRules) {
  const struct {
    std::u16string line;
    std::vector<std::u16string> words;
  } cases[] = {
      {u"", {}},
      {u"  a  b\tc ", {u"a", u"b", u"c"}},
      {u"\"a b\" c", {u"a b", u"c"}},
      {u"file:\\Windows\\ZLumorax.htm#CaptureScreen", {u"file:\\Windows\\ZLumorax.htm#CaptureScreen"}},
      {u"a\\\\b \\\"x\\\"", {u"a\\\\b", u"\"x\""}},
      {u"\"c:\\\\dir\\\\\" next", {u"c:\\\\dir\\", u"next"}},
      {u"say\"\" \"he said \"\"hi\"\"\"", {u"say", u"he said \"hi\""}},
      {u"-app=\"\\Program Files\\x.exe\" -version=1", {u"-app=\\Program Files\\x.exe", u"-version=1"}},
      {u"\"\"", {u""}},
  };
  for (const auto& c : cases) EXPECT_EQ(z::SplitCommandLine(c.line), c.words);
}

class ProcessTest : public ::testing::Test {
 protected:
  // Runs the probe with the given arguments after its report file; waits.
  std::vector<std::string> RunProbe(LPCWSTR application, std::u16string arguments, DWORD* exitCode) {
    std::string report = z::test::MakeTempDir("process") + "/report";
    // With an application given, the line holds arguments only, so its first word is the report
    // path and not a program name.
    std::u16string line = z::DevicePath(report) + u" " + arguments;
    PROCESS_INFORMATION info{};
    EXPECT_TRUE(CreateProcessW(application, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                               &info));
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0);
    // A zero timeout: once the process has ended, its thread handle must already be signalled.
    EXPECT_EQ(WaitForSingleObject(info.hThread, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, exitCode));
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
    std::ifstream in(report);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }

  const std::u16string probe_ = z::DevicePath(ZERKO_BIN_DIR "/kernel_entry_probe");
};

TEST_F(ProcessTest, PassesArgumentsWithoutAShell) {
  DWORD code = 0;
  std::vector<std::string> lines = RunProbe(probe_.c_str(), u"\"two words\" $HOME;x `y` \\\"q\\\"", &code);
  EXPECT_EQ(code, 42u);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[1], "show=1");
  EXPECT_EQ(lines[2], "instance=program");
  EXPECT_EQ(lines[4], "arg=two words");
  EXPECT_EQ(lines[5], "arg=$HOME;x");
  EXPECT_EQ(lines[6], "arg=`y`");
  EXPECT_EQ(lines[7], "arg=\"q\"");
  // The entry joins the arguments by single spaces, as the handheld passes them.
  EXPECT_EQ(lines[0].substr(lines[0].find(' ')), " two words $HOME;x `y` \"q\"");
}

TEST_F(ProcessTest, FindsProgramsByBareNameAndWithoutExe) {
  DWORD code = 0;
  // The built file has no extension, so the lookup has to drop ".exe" as well as find the folder.
  std::vector<std::string> lines = RunProbe(u"kernel_entry_probe.exe", u"x", &code);
  EXPECT_EQ(code, 42u);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "arg=x");
}

TEST_F(ProcessTest, TakesTheProgramFromTheCommandLine) {
  // Without an application the first word names the program. The sh case also proves quoting:
  // split into "exit" and "3", the shell would run a plain exit and return 0, not 3.
  const struct {
    std::u16string line;
    DWORD code;
  } cases[] = {{u"\\bin\\true", 0}, {u"\\bin\\false", 1}, {u"\\bin\\sh -c \"exit 3\"", 3}};
  for (const auto& c : cases) {
    std::u16string line = c.line;
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
    EXPECT_NE(info.dwProcessId, GetCurrentProcessId());
    EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
    // No case expects 99, so a call that leaves the output unwritten fails the comparison.
    DWORD code = 99;
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_EQ(code, c.code);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
  }
}

TEST_F(ProcessTest, IsWaitableWhileRunning) {
  std::string report = z::test::MakeTempDir("process") + "/report";
  std::u16string line = z::DevicePath(report) + u" sleep";
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(CreateProcessW(probe_.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                             &info));
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  // The probe must sleep well past the 20 ms wait below, or this check and the timeout would both
  // see a finished process.
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 20), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, 42u);
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);
}

TEST_F(ProcessTest, FailsForMissingPrograms) {
  std::u16string line = u"arguments";
  PROCESS_INFORMATION info{};
  EXPECT_FALSE(CreateProcessW(u"PegHelp-missing.exe", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              nullptr, &info));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // data() of an empty string points at a terminator, so this passes an empty line and not a null
  // one.
  std::u16string empty;
  EXPECT_FALSE(CreateProcessW(nullptr, empty.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
}

}  // namespace
