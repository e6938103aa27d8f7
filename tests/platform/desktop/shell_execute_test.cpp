// ShellExecuteExW and the help viewer, with a recording xdg-open on PATH.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/kernel/kernel.h"
#include "platform/desktop/desktop.h"
#include "tests/platform/desktop/recording_launcher.h"
#include "tests/support/test_support.h"

namespace {

using z::test::RecordingLauncher;

// The record holds pointers into file and parameters, not copies. The caller must keep both alive
// until the call is over, which is why the tests hold the path in a named variable.
SHELLEXECUTEINFOW OpenRecord(const std::u16string& file, LPCWSTR parameters = nullptr) {
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_FLAG_NO_UI;
  info.lpVerb = u"Open";
  info.lpFile = file.c_str();
  info.lpParameters = parameters;
  info.nShow = 1;
  return info;
}

std::string WriteFile(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
  // The stream is a temporary that closes at the end of this statement, so the bytes are in the
  // file before its mode changes. Returning the path lets the call stand inside DevicePath.
  std::ofstream(path, std::ios::binary) << bytes;
  chmod(path.c_str(), mode);
  return path;
}

TEST(ShellExecute, OpenHandsTheDocumentsHostPathToXdgOpenAsOneArgument) {
  RecordingLauncher launcher;
  const std::string folder = z::test::MakeTempDir("docs");
  // The spaces and quotes in the name would split or change the argument if the path went through
  // a shell unquoted. The "-a" passed with it must not reach the opener, as parameters are for
  // programs.
  const std::string host = WriteFile(folder + "/Screen 001 \"new\".png", "\x89PNG");
  const std::u16string device = z::DevicePath(host);
  SHELLEXECUTEINFOW info = OpenRecord(device, u"-a");
  ASSERT_TRUE(ShellExecuteExW(&info));
  // By the Windows convention, values above 32 mean success and lower ones are error codes.
  EXPECT_GT(reinterpret_cast<INT_PTR>(info.hInstApp), 32);
  EXPECT_EQ(launcher.WaitForArguments(), std::vector<std::string>{host});
}

TEST(ShellExecute, FoldersAndWebAddressesOpenToo) {
  {
    // Each block has a launcher of its own, so the second starts without the first one's record.
    RecordingLauncher launcher;
    const std::string folder = z::test::MakeTempDir("folder");
    const std::u16string device = z::DevicePath(folder);
    SHELLEXECUTEINFOW info = OpenRecord(device);
    info.lpVerb = u"explore";
    ASSERT_TRUE(ShellExecuteExW(&info));
    EXPECT_EQ(launcher.WaitForArguments(), std::vector<std::string>{folder});
  }
  {
    RecordingLauncher launcher;
    const std::u16string address = u"https://example.org/a b?c=1";
    SHELLEXECUTEINFOW info = OpenRecord(address);
    // A null verb asks for the default action. The address must arrive as it is, with its space
    // and query unchanged.
    info.lpVerb = nullptr;
    ASSERT_TRUE(ShellExecuteExW(&info));
    EXPECT_EQ(launcher.WaitForArguments(), std::vector<std::string>{"https://example.org/a b?c=1"});
  }
}

TEST(ShellExecute, FailuresAreReportedAndStartNothing) {
  // One launcher watches all the failures below, so the single check at the end covers every one
  // of them.
  RecordingLauncher launcher;
  const std::string folder = z::test::MakeTempDir("fail");
  const std::u16string document = z::DevicePath(WriteFile(folder + "/x.bmp", "BM"));
  const std::u16string missing = z::DevicePath(folder + "/missing.bmp");

  SHELLEXECUTEINFOW info = OpenRecord(missing);
  EXPECT_FALSE(ShellExecuteExW(&info));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(reinterpret_cast<INT_PTR>(info.hInstApp), SE_ERR_FNF);

  info = OpenRecord(document);
  info.lpVerb = u"print";
  EXPECT_FALSE(ShellExecuteExW(&info));
  EXPECT_EQ(GetLastError(), ERROR_NO_ASSOCIATION);

  info = OpenRecord(document);
  // A record of another size has another layout, so it must be refused before its fields are used.
  info.cbSize = 60;  // the handheld's record
  EXPECT_FALSE(ShellExecuteExW(&info));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  info = OpenRecord(document);
  info.lpVerb = u"explore";  // not a folder
  EXPECT_FALSE(ShellExecuteExW(&info));

  EXPECT_FALSE(ShellExecuteExW(nullptr));
  // A launch runs beside the test, so a script started by mistake needs some time to leave its
  // record.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(launcher.Started());
}

TEST(ShellExecute, WithoutXdgOpenOpeningFails) {
  const std::string folder = z::test::MakeTempDir("nolauncher");
  const std::u16string document = z::DevicePath(WriteFile(folder + "/x.bmp", "BM"));
  const std::string old = getenv("PATH");
  // PATH is cut down to a folder that holds no xdg-open. The checks up to the restoring line are
  // EXPECTs, which do not leave the test early, so PATH is put back even when one fails.
  setenv("PATH", folder.c_str(), 1);
  SHELLEXECUTEINFOW info = OpenRecord(document);
  EXPECT_FALSE(ShellExecuteExW(&info));
  EXPECT_EQ(GetLastError(), ERROR_NO_ASSOCIATION);
  setenv("PATH", old.c_str(), 1);
}

TEST(ShellExecute, ProgramsStartWithTheirParameters) {
  RecordingLauncher launcher;
  const std::string folder = z::test::MakeTempDir("program");
  const std::string out = folder + "/args";
  const std::string script = WriteFile(folder + "/tool.exe",
                                       "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out + "'\n", 0755);
  const std::u16string device = z::DevicePath(script);
  // Quotes group and are then dropped: -app="x y" -v becomes the two arguments "-app=x y" and
  // "-v".
  SHELLEXECUTEINFOW info = OpenRecord(device, u"-app=\"x y\" -v");
  // Asks for the process handle, which the caller then has to close. Waiting on it makes sure that
  // the script has written its arguments before they are read.
  info.fMask |= SEE_MASK_NOCLOSEPROCESS;
  ASSERT_TRUE(ShellExecuteExW(&info));
  ASSERT_NE(info.hProcess, nullptr);
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0);
  CloseHandle(info.hProcess);
  std::ifstream in(out);
  std::vector<std::string> args;
  for (std::string line; std::getline(in, line);) args.push_back(line);
  EXPECT_EQ(args, (std::vector<std::string>{"-app=x y", "-v"}));
  EXPECT_FALSE(launcher.Started());
}

// Mode 0755 alone must not make a file a program: the picture goes to the opener and is not run.
TEST(ShellExecute, ExecutableDocumentsStillOpenAsDocuments) {
  RecordingLauncher launcher;
  const std::string folder = z::test::MakeTempDir("fat");
  // As on a memory card whose file system marks every file executable.
  const std::string picture = WriteFile(folder + "/Screen001.jpg", "\xFF\xD8\xFF\xE0", 0755);
  const std::u16string device = z::DevicePath(picture);
  SHELLEXECUTEINFOW info = OpenRecord(device);
  ASSERT_TRUE(ShellExecuteExW(&info));
  EXPECT_EQ(launcher.WaitForArguments(), std::vector<std::string>{picture});
}

// Runs PegHelp.exe with `command` and gives its exit code (an unused code
// when it cannot start or does not end within 10 s).
DWORD RunHelpViewer(std::u16string command) {
  PROCESS_INFORMATION started{};
  // CreateProcessW takes a writable command line, so command is passed by value and this copy is
  // handed over.
  if (!CreateProcessW(u"PegHelp.exe", command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                      &started)) {
    return 0xDEAD;
  }
  DWORD code = 0xDEAD;
  if (WaitForSingleObject(started.hProcess, 10000) == WAIT_OBJECT_0) GetExitCodeProcess(started.hProcess, &code);
  // Both handles belong to the caller and are closed even after a timeout, which does not end the
  // viewer.
  CloseHandle(started.hProcess);
  CloseHandle(started.hThread);
  return code;
}

TEST(HelpViewer, OpensTheHelpFileAtTheTopicInTheBrowser) {
  RecordingLauncher launcher;
  const std::string folder = z::test::MakeTempDir("help");
  const std::string help = WriteFile(folder + "/Z Lumorax.htm", "<html></html>");
  EXPECT_EQ(RunHelpViewer(u"file:" + z::DevicePath(help) + u"#CaptureScreen"), 0u);
  EXPECT_EQ(launcher.WaitForArguments(),
            std::vector<std::string>{"file://" + folder + "/Z%20Lumorax.htm#CaptureScreen"});
}

TEST(HelpViewer, AMissingHelpFileOpensNothing) {
  RecordingLauncher launcher;
  EXPECT_EQ(RunHelpViewer(u"file:\\no\\such\\help.htm#Main_Contents"), 2u);
  EXPECT_FALSE(launcher.Started());
}

}  // namespace

namespace {

TEST(AbsentCompanions, TheUpdaterIsNotThere) {
  // Cleared first, so the code checked below must come from LoadLibraryW.
  SetLastError(0);
  EXPECT_EQ(LoadLibraryW(u"ZNoSuchModule.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  WCHAR program[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, program, MAX_PATH), 0u);
  std::u16string updater(program);
  // Keeps the program's path up to and including its last backslash, so the updater is looked for
  // beside the test program.
  updater = updater.substr(0, updater.rfind(u'\\') + 1) + u"ZUpdate.exe";
  SHELLEXECUTEINFOW info = OpenRecord(updater, u"-app=\"x\"");
  EXPECT_FALSE(ShellExecuteExW(&info));
  EXPECT_EQ(reinterpret_cast<INT_PTR>(info.hInstApp), SE_ERR_FNF);
}

}  // namespace
