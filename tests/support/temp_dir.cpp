/*
 * Gives the test process a private folder tree and runs other programs for it. InitTempRoot must
 * come first: it sets the root path that new folders and the files for captured standard error are
 * built on, until RemoveTempRoot deletes the tree. Commands are spawned without a shell and
 * inherit this process's environment, so they see the redirected HOME and XDG folders too.
 */
#include "tests/support/test_support.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <spawn.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace z::test {

namespace {
std::string& Root() {
  static std::string root;
  return root;
}
}  // namespace

void InitTempRoot() {
  std::string pattern = std::filesystem::temp_directory_path().string() + "/zerko-test-XXXXXX";
  // mkdtemp replaces the X's in place, so it gets a writable, zero-terminated copy.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) std::abort();
  Root() = buf.data();
  const std::string home = Root() + "/home";
  const char* subdirs[] = {"", "/.config", "/.local/share", "/.cache", "/.local/state", "/run"};
  for (const char* s : subdirs) std::filesystem::create_directories(home + s);
  chmod((home + "/run").c_str(), 0700);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
  setenv("XDG_STATE_HOME", (home + "/.local/state").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (home + "/run").c_str(), 1);
  PinFontSettings();
}

void RemoveTempRoot() {
  if (Root().empty() || std::getenv("ZERKO_KEEP_TEST_DIRS")) return;
  std::error_code ignored;
  std::filesystem::remove_all(Root(), ignored);
}

const std::string& TempRoot() { return Root(); }

std::string MakeTempDir(const std::string& prefix) {
  // One counter serves all prefixes: "t", "reg", "t" give t1, reg2, t3.
  static int counter = 0;
  std::string dir = Root() + "/" + prefix + std::to_string(++counter);
  std::filesystem::create_directories(dir);
  return dir;
}

// A descriptor of -1 leaves that stream shared with this process. The dup2 copies in the child
// lose close-on-exec, so they last into the program while the originals close.
static pid_t Spawn(const std::vector<std::string>& argv, int out_fd, int err_fd = -1) {
  std::vector<std::string> args(argv);
  std::vector<char*> ptrs;
  for (auto& a : args) ptrs.push_back(a.data());
  ptrs.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (out_fd >= 0) posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  if (err_fd >= 0) posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, ptrs[0], &actions, nullptr, ptrs.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

static int WaitExit(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  // A normal exit gives its own code, a death by signal 128 plus the signal number: SIGKILL (9)
  // gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int RunCommand(const std::vector<std::string>& argv) {
  pid_t pid = Spawn(argv, -1);
  return pid < 0 ? -1 : WaitExit(pid);
}

static std::string ReadAll(int fd) {
  std::string text;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  return text;
}

std::string CaptureCommand(const std::vector<std::string>& argv, int* status, std::string* error_output) {
  // Close-on-exec, so that a child started meanwhile by another thread does
  // not hold this pipe open and keep the read below from ever ending.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  // Standard error goes to a file, read after the exit, so neither stream can
  // fill up while the other is read.
  std::string err_path = Root() + "/stderr-XXXXXX";
  int err_fd = error_output ? mkostemp(err_path.data(), O_CLOEXEC) : -1;
  pid_t pid = Spawn(argv, fds[1], err_fd);
  // Our write end must go before the read, or the read would never see the end of the stream.
  // After a failed spawn no writer is left, so the output is empty.
  close(fds[1]);
  std::string out = ReadAll(fds[0]);
  close(fds[0]);
  int rc = pid < 0 ? -1 : WaitExit(pid);
  if (status) *status = rc;
  if (err_fd >= 0) {
    // The child wrote through a duplicate that shares this file offset, which now stands at the
    // end.
    lseek(err_fd, 0, SEEK_SET);
    *error_output = ReadAll(err_fd);
    close(err_fd);
    unlink(err_path.c_str());
  }
  return out;
}

}  // namespace z::test
