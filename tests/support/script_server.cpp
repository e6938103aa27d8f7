/*
 * Runs a Python script as a child process and builds URLs for the server it starts on the loopback
 * address. The constructor connects two pipes to the child's stdin and stdout and waits for its
 * first line, which is read as the port number. The destructor closes the stdin pipe to ask the
 * child to end, and kills it if it does not.
 */
#include "tests/support/script_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

extern char** environ;

namespace z::test {

namespace {

constexpr int kStartSeconds = 20;

// The first line the child prints, or "" when none came in time.
std::string ReadLine(int fd) {
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kStartSeconds);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready{fd, POLLIN, 0};
    // The short wait lets the deadline be checked even while the child prints nothing.
    if (poll(&ready, 1, 100) <= 0) continue;
    char c = 0;
    if (read(fd, &c, 1) != 1) break;
    if (c == '\n') return line;
    line += c;
  }
  return "";
}

}  // namespace

ScriptServer::ScriptServer(const std::string& script, const std::vector<std::string>& arguments) {
  int toChild[2];
  int fromChild[2];
  // Close-on-exec leaves the child only the ends duplicated to 0 and 1 below. If it inherited the
  // write end of its own stdin, it would never see that pipe close.
  if (pipe2(toChild, O_CLOEXEC) != 0) return;
  if (pipe2(fromChild, O_CLOEXEC) != 0) {
    close(toChild[0]);
    close(toChild[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
  std::vector<std::string> argv = {"/usr/bin/python3", std::string(ZERKO_SOURCE_DIR) + "/tests/support/" + script};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> raw;
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  if (posix_spawn(&pid_, raw[0], &actions, nullptr, raw.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(toChild[0]);
  // With the parent's copy of the write end closed, a child that dies early gives end of file at
  // once instead of a wait of 20 s.
  close(fromChild[1]);
  stdinFd_ = toChild[1];
  const std::string line = pid_ > 0 ? ReadLine(fromChild[0]) : "";
  close(fromChild[0]);
  // An empty line gives port 0, which marks a failed start.
  port_ = std::atoi(line.c_str());
}

ScriptServer::~ScriptServer() {
  if (stdinFd_ >= 0) close(stdinFd_);  // the server ends when its stdin closes
  if (pid_ <= 0) return;
  // Allows 50 * 20 ms, about a second, for an orderly end.
  for (int i = 0; i < 50; ++i) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
    usleep(20000);
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

std::string ScriptServer::Url(const std::string& path, bool secure) const {
  return std::string(secure ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace z::test
