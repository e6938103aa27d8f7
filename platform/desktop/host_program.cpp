/*
 * Finds host programs in the folders of PATH and runs them in one of two ways. One goes through
 * CreateProcessW and returns at once, with the arguments quoted into a single command line. The
 * other spawns the program directly with an argument array, collects its standard output through a
 * pipe until a deadline, and reaps it before returning.
 */
#include "platform/desktop/host_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string_view>

#include "platform/kernel/errors.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/process.h"
#include "platform/kernel/text.h"

extern char** environ;

namespace z::shell {
namespace {

// One word of a command line that CreateProcessW splits back into exactly
// `arg`: quoted, with quotes and the backslashes before them escaped.
std::u16string QuoteWord(const std::u16string& arg) {
  // Backslashes are held back until the next character shows whether they need escaping. Before a
  // quote they are doubled and one more is added, so a\"b becomes a\\\"b inside the quotes; before
  // other characters they stay single.
  std::u16string out = u"\"";
  size_t slashes = 0;
  for (char16_t c : arg) {
    if (c == u'\\') {
      ++slashes;
      continue;
    }
    out.append(c == u'"' ? 2 * slashes + 1 : slashes, u'\\');
    slashes = 0;
    out += c;
  }
  // Trailing backslashes stand before the closing quote, so they are doubled to keep it from being
  // read as an escaped one.
  out.append(2 * slashes, u'\\');
  out += u'"';
  return out;
}

// Reads the pipe until it closes or the deadline passes; false on a timeout.
bool ReadUntilClosed(int fd, std::chrono::steady_clock::time_point deadline, std::string* out) {
  char buffer[4096];
  for (;;) {
    // The remaining time is worked out anew on each pass, so a program that prints slowly but
    // steadily cannot extend the deadline.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd ready{fd, POLLIN, 0};
    const int polled = poll(&ready, 1, static_cast<int>(left.count()));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return false;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // Zero means that all write ends are closed; a read error also ends the loop as closed, and
    // the exit status then decides.
    if (n <= 0) return true;
    out->append(buffer, static_cast<size_t>(n));
  }
}

}  // namespace

std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    std::string folder(rest.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (folder.empty() || folder[0] != '/') continue;  // never the current directory
    folder.append("/").append(name);
    struct stat st;
    // Directories can pass the X_OK test too, hence the check for a regular file.
    if (stat(folder.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(folder.c_str(), X_OK) == 0) {
      return folder;
    }
  }
  return {};
}

bool StartHostProgram(const std::string& name, const std::vector<std::string>& args) {
  const std::string program = FindOnPath(name);
  if (program.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  const std::u16string application = z::DevicePath(program);
  std::u16string commandLine;
  for (const std::string& arg : args) {
    if (!commandLine.empty()) commandLine += u' ';
    commandLine += QuoteWord(z::WideFromUtf8(arg));
  }
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                      &started)) {
    return false;
  }
  // Closing the handles only gives up this side's references; the program runs on.
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return true;
}

std::string ReadHostProgramOutput(const std::string& name, const std::vector<std::string>& args,
                                  int timeoutMs) {
  const std::string program = FindOnPath(name);
  int pipeFds[2];
  // With O_CLOEXEC the child does not keep the pipe's original descriptors; the copy that dup2
  // makes on standard output stays open.
  if (program.empty() || pipe2(pipeFds, O_CLOEXEC) != 0) return {};
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = -1;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its own write end before reading, or the pipe would never report its end.
  close(pipeFds[1]);
  std::string output;
  bool complete = false;
  if (spawned == 0) {
    complete = ReadUntilClosed(pipeFds[0], std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs),
                               &output);
    if (!complete) kill(child, SIGKILL);
  }
  close(pipeFds[0]);
  int status = 0;
  if (spawned == 0) {
    // Waiting is needed after a kill as well, otherwise the child would remain a zombie.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  return complete && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? output : std::string();
}

}  // namespace z::shell
