/*
 * Starts one X server for the process and keeps its pid and display name in file-level variables.
 * The name is set only once the server has reported its number, so after a failed start the next
 * call tries again. An exit handler ends the server.
 */
#include "tests/support/test_support.h"

#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace z::test {

namespace {
pid_t xvfb_pid = -1;
std::string display_name;

void StopXvfb() {
  if (xvfb_pid <= 0) return;
  kill(xvfb_pid, SIGTERM);
  waitpid(xvfb_pid, nullptr, 0);
  xvfb_pid = -1;
}
}  // namespace

// Xvfb picks a free display itself and writes its number to -displayfd once
// it accepts connections, so parallel test processes never collide.
std::string StartXvfb(int width, int height, int depth) {
  if (!display_name.empty()) return display_name;
  int fds[2];
  // Not close-on-exec: Xvfb inherits the write end under the very number passed to it.
  if (pipe(fds) != 0) return {};
  std::string fd = std::to_string(fds[1]);
  std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
  const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                        "-nolisten", "tcp", "-noreset", nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
    close(fds[0]);
    close(fds[1]);
    return {};
  }
  // With our copy closed, an Xvfb that dies early ends the read below at once, not after the 15 s
  // poll limit.
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  char c;
  while (poll(&p, 1, 15000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return {};
  }
  xvfb_pid = pid;
  std::atexit(StopXvfb);
  display_name = ":" + number;
  setenv("DISPLAY", display_name.c_str(), 1);
  return display_name;
}

}  // namespace z::test
