/*
 * Passes the names of set events between the processes of one user over Unix datagram sockets.
 * ListenForPeerEvents runs Start once, which binds a socket named after the process id and hands
 * it to a detached thread in Listen; that thread turns each datagram into one call of the handler.
 * TellPeersEventSet does not need the listener: it walks the same folder and sends the name to the
 * other sockets there. When setup fails, Start returns without a report.
 */
#include "platform/kernel/event_peers.h"

#include <dirent.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/kernel/text.h"

namespace z::kernel {
namespace {

constexpr std::size_t kMaxNameBytes = 1024;

struct Listener {
  std::once_flag started;
  int socket = -1;
  std::string path;
  PeerEventHandler onSet = nullptr;
};

// Allocated once and not destroyed at exit, so the detached thread can still use it while static
// objects are torn down.
Listener& TheListener() {
  static Listener* listener = new Listener;
  return *listener;
}

// The folder of the sockets, created when missing; "" unless it is a
// folder of this user that nobody else may enter.
std::string PrivateFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string folder = runtime && runtime[0] == '/' ? std::string(runtime) + "/zerko-events"
                                                     : "/tmp/zerko-events-" + std::to_string(getuid());
  // The result is ignored because the folder may exist already; the checks below decide. lstat
  // does not follow links, so a link of this name is refused too.
  mkdir(folder.c_str(), 0700);
  struct stat st;
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
      (st.st_mode & 077) != 0) {
    return {};
  }
  return folder;
}

bool SocketAddress(const std::string& path, sockaddr_un* address) {
  // A path that fills sun_path is refused as well, which leaves room for the ending zero that
  // memset writes.
  if (path.size() >= sizeof address->sun_path) return false;
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  std::memcpy(address->sun_path, path.c_str(), path.size());
  return true;
}

void* Listen(void*) {
  Listener& listener = TheListener();
  char buffer[kMaxNameBytes];
  for (;;) {
    const ssize_t n = recv(listener.socket, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return nullptr;
    // Runs on the listening thread, so the handler must take its own locks.
    listener.onSet(z::WideFromUtf8(std::string_view(buffer, static_cast<std::size_t>(n))));
  }
}

void RemoveOwnSocket() { unlink(TheListener().path.c_str()); }

void Start(PeerEventHandler onSet) {
  const std::string folder = PrivateFolder();
  if (folder.empty()) return;
  Listener& listener = TheListener();
  const std::string path = folder + "/" + std::to_string(getpid());
  sockaddr_un address;
  if (!SocketAddress(path, &address)) return;
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  unlink(path.c_str());  // left by an ended process of the same id
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return;
  }
  // The thread reads these fields without a lock, so they must be set before pthread_create.
  listener.socket = fd;
  listener.path = path;
  listener.onSet = onSet;
  pthread_t thread;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  if (pthread_create(&thread, &attributes, Listen, nullptr) == 0) std::atexit(RemoveOwnSocket);
  pthread_attr_destroy(&attributes);
}

}  // namespace

void ListenForPeerEvents(PeerEventHandler onSet) {
  Listener& listener = TheListener();
  std::call_once(listener.started, Start, onSet);
}

void TellPeersEventSet(const std::u16string& name) {
  const std::string folder = PrivateFolder();
  const std::string message = z::Utf8FromWide(name);
  if (folder.empty() || message.size() > kMaxNameBytes) return;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  const std::string own = std::to_string(getpid());
  while (dirent* entry = readdir(dir)) {
    const std::string peer = entry->d_name;
    if (fd < 0 || peer == own || peer.find_first_not_of("0123456789") != std::string::npos) continue;
    sockaddr_un address;
    std::string path = folder;
    path.append("/").append(peer);
    if (!SocketAddress(path, &address)) continue;
    // MSG_DONTWAIT keeps a peer with a full queue from blocking the caller; that peer misses this
    // message.
    if (sendto(fd, message.data(), message.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&address),
               sizeof address) < 0 &&
        errno == ECONNREFUSED) {
      unlink(path.c_str());  // nobody listens there any more
    }
  }
  if (fd >= 0) close(fd);
  closedir(dir);
}

}  // namespace z::kernel
