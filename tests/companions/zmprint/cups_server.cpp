/*
 * Runs a private cupsd as a child process for the print tests and collects what its queue prints.
 * The constructor makes a folder, then for each attempt writes the configuration there, sets
 * CUPS_SERVER, spawns the scheduler and polls it with lpstat until it answers or ends.
 * AddPdfPrinter must succeed before a job can reach the output file that WaitForOutput watches.
 * The destructor stops the child first and deletes the folder afterwards.
 */
#include "tests/companions/zmprint/cups_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/test_support.h"

extern char** environ;

namespace z::test {
namespace {

// Port 0 in the zeroed address makes the kernel pick a free port, which getsockname reads back.
// The socket is closed before returning, so the number is a hint and not a reservation. A failed
// bind gives -1.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  close(fd);
  return port;
}

void WriteConfiguration(const std::string& folder, int port) {
  std::ofstream(folder + "/cupsd.conf") << "Listen 127.0.0.1:" << port << "\n"
      "LogLevel warn\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
      "<Location />\n  Order allow,deny\n  Allow from 127.0.0.1\n</Location>\n"
      "<Location /admin>\n  Order allow,deny\n  Allow from 127.0.0.1\n</Location>\n"
      "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow from 127.0.0.1\n  </Limit>\n</Policy>\n";
  std::ofstream(folder + "/cups-files.conf") << "FileDevice Yes\nServerRoot " << folder << "\n"
      "RequestRoot " << folder << "/spool\nTempDir " << folder << "/spool\nCacheDir " << folder << "/cache\n"
      "StateDir " << folder << "/state\nErrorLog " << folder << "/log/error_log\n"
      "AccessLog " << folder << "/log/access_log\nPageLog " << folder << "/log/page_log\n"
      "Sandboxing Relaxed\n";
  for (const char* sub : {"spool", "cache", "state", "log", "ppd"}) std::filesystem::create_directories(folder + "/" + sub);
  // Set by chmod because the umask would trim a mode given at creation. The sticky bit lets every
  // user add files but not remove those of others.
  chmod((folder + "/spool").c_str(), 01777);
}

template <typename Condition>
bool WaitFor(Condition condition, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // One last look, so a condition that came true during the final sleep still counts.
  return condition();
}

}  // namespace

// Beside the test's temporary root, which only its owner may enter: the
// filters run as the scheduler's own user and must reach the spool.
std::string ServerFolder() {
  // mkdtemp replaces the six X's in place, so the string itself becomes the folder's name.
  std::string pattern = (std::filesystem::temp_directory_path() / "zerko-cups-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  // mkdtemp creates the folder with mode 0700, which would shut the filters out.
  chmod(pattern.c_str(), 0755);
  return pattern;
}

CupsServer::CupsServer() : folder_(ServerFolder()), output_(folder_ + "/job.pdf") {
  // A port found free may be taken before the scheduler binds it: then it
  // ends at once, and another port is tried.
  for (int attempt = 0; attempt < 3 && !started_ && !folder_.empty(); ++attempt) started_ = StartOnFreePort();
}

bool CupsServer::StartOnFreePort() {
  const int port = FreePort();
  if (port <= 0) return false;
  WriteConfiguration(folder_, port);
  setenv("CUPS_SERVER", ("127.0.0.1:" + std::to_string(port)).c_str(), 1);
  const std::string conf = folder_ + "/cupsd.conf";
  const std::string files = folder_ + "/cups-files.conf";
  // With -f cupsd stays in the foreground, so pid_ is the scheduler itself and not a parent that
  // exits after forking. The waitpid and kill calls rely on that.
  const char* argv[] = {"/usr/sbin/cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
  if (posix_spawn(&pid_, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
    pid_ = -1;
    return false;
  }
  bool ended = false;
  const bool running = WaitFor(
      [this, &ended] {
        // WNOHANG gives 0 while the child runs and its pid once it has ended. An early end also
        // stops the wait, hence the separate flag.
        ended = waitpid(pid_, nullptr, WNOHANG) == pid_;
        return ended || CaptureCommand({"lpstat", "-r"}).find("scheduler is running") != std::string::npos;
      },
      15);
  // The child has been reaped and its pid may be reused, so the destructor must not signal it.
  if (ended) pid_ = -1;
  return running && !ended;
}

CupsServer::~CupsServer() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  if (!folder_.empty()) std::filesystem::remove_all(folder_);
}

bool CupsServer::AddPdfPrinter(const std::string& ppd) {
  // The place of -E matters: after -p it enables the queue and lets it accept jobs, before it
  // would ask for encryption.
  return RunCommand({"lpadmin", "-p", "zerko", "-E", "-v", "file://" + output_, "-P", ppd}) == 0 &&
         RunCommand({"lpadmin", "-d", "zerko"}) == 0;
}

std::string CupsServer::WaitForOutput() {
  // Done when the queue is empty and the file holds a whole PDF.
  WaitFor(
      [this] {
        // lpstat lists jobs as queue name and number, such as zerko-1.
        if (CaptureCommand({"lpstat", "-o", "zerko"}).find("zerko-") != std::string::npos) return false;
        std::ifstream file(output_, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)), {});
        return text.find("%%EOF") != std::string::npos;
      },
      60);
  // The path is returned after a timeout too, so a missing file shows up only when the caller
  // reads it.
  return output_;
}

}  // namespace z::test
