// Child processes over posix_spawn: an argument vector, never a shell.
#include "platform/kernel/process.h"

#include "platform/kernel/errors.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/text.h"
#include "platform/kernel/threads.h"
#include "platform/kernel/waitable.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

using namespace z::kernel;

namespace {

// One object stands for the child behind both handles from CreateProcessW. The watching thread
// shares ownership, so the object outlives the wait even if the handles are closed first.
class Process : public Waitable {
 public:
  explicit Process(pid_t pid) : Waitable(ObjectKind::Process), pid(pid) {}
  const pid_t pid;
  DWORD exitCode = STILL_ACTIVE;  // under WaitLock
};

// Reaps the child and signals its object.
void WatchProcess(const std::shared_ptr<Process>& process) {
  int status = 0;
  // A signal handler can interrupt the wait. Without the retry, status would still be 0 and a
  // running child would be recorded as having exited with code 0.
  while (waitpid(process->pid, &status, 0) < 0 && errno == EINTR) {
  }
  // An exit with 3 gives 3; an end by SIGKILL, signal 9, gives 137.
  DWORD code = WIFEXITED(status) ? static_cast<DWORD>(WEXITSTATUS(status))
                                 : 128 + static_cast<DWORD>(WTERMSIG(status));
  std::lock_guard guard(WaitLock());
  // The code is stored before the object is signaled, both under the lock, so a woken waiter that
  // asks for the exit code does not get STILL_ACTIVE.
  process->exitCode = code;
  process->SetSignaledLocked(true);
}

// Directories usually carry execute permission too, hence the test for a regular file.
bool IsExecutable(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// "X.exe" may stand for the host program "X".
std::string WithExeFallback(const std::string& path) {
  constexpr std::string_view kExe = ".exe";
  // An executable with the exact name wins over the bare one. The length test keeps the
  // subtraction below from wrapping and leaves a path of just ".exe" alone.
  if (IsExecutable(path) || path.size() <= kExe.size()) return path;
  std::string_view tail = std::string_view(path).substr(path.size() - kExe.size());
  bool exe = lstrcmpiW(z::WideFromUtf8(tail).c_str(), u".exe") == 0;
  std::string bare = path.substr(0, path.size() - kExe.size());
  // When neither file can be run, the original path goes back and the caller's own IsExecutable
  // test reports the failure.
  return exe && IsExecutable(bare) ? bare : path;
}

// The host program for an application name: a device path, or a bare name in
// the program's folder, then in "\Windows".
std::string ProgramFor(const std::u16string& name) {
  if (name.find_first_of(u"\\/") != std::u16string::npos) return WithExeFallback(z::HostPath(name));
  std::string bare = z::Utf8FromWide(name);
  std::string beside = WithExeFallback(z::ProgramFolder() + "/" + bare);
  if (IsExecutable(beside)) return beside;
  return WithExeFallback(z::WindowsFolder() + "/" + bare);
}

bool Fail(DWORD error) {
  SetLastError(error);
  return false;
}

}  // namespace

namespace z {

std::vector<std::u16string> SplitCommandLine(std::u16string_view line) {
  std::vector<std::u16string> words;
  std::size_t i = 0;
  for (;;) {
    while (i < line.size() && (line[i] == u' ' || line[i] == u'\t')) ++i;
    if (i >= line.size()) return words;
    // The word exists before its first character is read, so a pair of quotes standing alone
    // yields an empty argument instead of vanishing.
    std::u16string word;
    bool quoted = false;
    while (i < line.size() && (quoted || (line[i] != u' ' && line[i] != u'\t'))) {
      // Backslashes are counted first because their meaning depends on whether a quote follows.
      // Three and a quote give one backslash and a literal quote; two and a quote give one
      // backslash and switch quoting on or off.
      std::size_t slashes = 0;
      while (i < line.size() && line[i] == u'\\') ++slashes, ++i;
      if (i < line.size() && line[i] == u'"') {
        word.append(slashes / 2, u'\\');
        if (slashes % 2) {
          word += u'"';
        } else if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
          word += u'"';  // "" inside quotes is a quote
          ++i;
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        word.append(slashes, u'\\');
        // After a run of backslashes the next character is left for the next pass, so a blank
        // there can still end the word.
        if (i < line.size() && slashes == 0) word += line[i++];
      }
    }
    words.push_back(std::move(word));
  }
}

}  // namespace z

BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES,
                    LPSECURITY_ATTRIBUTES, BOOL, DWORD, LPVOID, LPCWSTR currentDirectory,
                    LPSTARTUPINFOW, LPPROCESS_INFORMATION info) {
  std::vector<std::u16string> words = z::SplitCommandLine(commandLine ? commandLine : u"");
  // With the name put in front, words[0] is the program in both call forms and the rest are its
  // arguments.
  if (applicationName && *applicationName) words.insert(words.begin(), applicationName);
  if (words.empty() || !info) return Fail(ERROR_INVALID_PARAMETER);
  std::string program = ProgramFor(words[0]);
  if (!IsExecutable(program)) return Fail(ERROR_FILE_NOT_FOUND);

  std::vector<std::string> args;
  args.push_back(program);
  for (std::size_t i = 1; i < words.size(); ++i) args.push_back(z::Utf8FromWide(words[i]));
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  // Pointers are taken only once args is complete, since a growing vector could move its strings
  // and leave argv dangling.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A null or empty directory leaves the child in the parent's current one. Otherwise the change
  // happens in the child alone.
  std::string folder = currentDirectory ? z::HostPath(currentDirectory) : std::string();
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  int err = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number instead of setting errno.
  if (err != 0) return Fail(ErrorFromErrno(err));

  auto process = std::make_shared<Process>(pid);
  // Each child gets its own detached thread, which blocks until the child ends and so also keeps
  // it from lingering as a zombie.
  std::thread(WatchProcess, process).detach();
  info->hProcess = AddHandle(process);
  info->hThread = AddHandle(process);
  info->dwProcessId = static_cast<DWORD>(pid);
  info->dwThreadId = static_cast<DWORD>(pid);  // a process's first thread has its id
  return TRUE;
}

BOOL GetExitCodeProcess(HANDLE handle, LPDWORD exitCode) {
  auto process = FindHandleOf<Process>(handle, ObjectKind::Process);
  if (!process) return FALSE;
  if (!exitCode) return Fail(ERROR_INVALID_PARAMETER);
  std::lock_guard guard(WaitLock());
  *exitCode = process->exitCode;
  return TRUE;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }
