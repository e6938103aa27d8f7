#include "tests/support/sway.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/test_support.h"

extern char** environ;

namespace z::test {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kUser[] = "zerko-wayland";

struct Running {
  SwaySession session;
  std::vector<std::string> runAs;  // the prefix that drops to the session's user
  pid_t group = -1;
  int lifeline = -1;  // the session's standard input: closed, it ends
};

Running* running = nullptr;
bool ready = false;
std::string failure;  // why the first start failed; later starts say the same

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// The session's user: ourselves, or when root the dedicated user.
bool SessionUser(uid_t* uid, gid_t* gid, std::string* why) {
  if (geteuid() != 0) {
    *uid = geteuid();
    *gid = getegid();
    return true;
  }
  // Test processes start together on a new machine: one creates the user
  // while the others wait, and none goes on before the user resolves.
  const int lock = open("/tmp/zerko-wayland-user.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock >= 0) flock(lock, LOCK_EX);
  if (!getpwnam(kUser)) {
    RunCommand({"useradd", "--system", "--no-create-home", "--home-dir", "/nonexistent", "--shell", "/usr/sbin/nologin",
                kUser});
  }
  const passwd* user = getpwnam(kUser);
  const bool resolves = user && getpwuid(user->pw_uid);
  if (resolves) {
    *uid = user->pw_uid;
    *gid = user->pw_gid;
  }
  if (lock >= 0) close(lock);
  if (!resolves) *why = std::string("the user ") + kUser + " could not be created";
  return resolves;
}

void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// Sway's configuration: the two outputs, Xwayland started at once, and a
// command that writes the session's environment once sway runs.
void WriteSessionFiles(const std::string& folder) {
  // A copy the session's user can surely read.
  fs::copy_file(Fixture(std::string(ZERKO_TESTDATA_DIR) + "/wayland/tile.png"), folder + "/tile.png");
  Write(folder + "/sway.conf",
        "xwayland force\n"
        "output HEADLESS-1 mode 1280x800 position 0 0 bg " +
            folder +
            "/tile.png tile\n"
            "output HEADLESS-2 mode 640x480 position 1280 0 bg " +
            kSwayColour +
            " solid_color\n"
            "exec sh " +
            folder + "/ready.sh\n");
  Write(folder + "/lsan.supp", "leak:libfontconfig.so\n");
  // Only what the screen read needs of the portal's back ends: wlr's
  // Screenshot and gtk's Access (which the Screenshot portal requires).
  mkdir((folder + "/portals").c_str(), 0755);
  Write(folder + "/portals/wlr.portal",
        "[portal]\nDBusName=org.freedesktop.impl.portal.desktop.wlr\n"
        "Interfaces=org.freedesktop.impl.portal.Screenshot;\nUseIn=sway;\n");
  Write(folder + "/portals/gtk.portal",
        "[portal]\nDBusName=org.freedesktop.impl.portal.desktop.gtk\n"
        "Interfaces=org.freedesktop.impl.portal.Access;\nUseIn=sway;\n");
  Write(folder + "/ready.sh",
        "dbus-update-activation-environment WAYLAND_DISPLAY DISPLAY XDG_CURRENT_DESKTOP\n"
        "env > " +
            folder + "/env.part && mv " + folder + "/env.part " + folder + "/env\n");
  // PipeWire before the portal: its wlr back end will not start without it.
  // Standard input is a pipe whose other end only the test process holds:
  // when that process ends, however it ends, the session ends with it (a
  // killed process never ran its exit handler).
  Write(folder + "/session.sh",
        "pipewire &\nsway -c " + folder + "/sway.conf &\nread -r _\nrm -rf " + folder + "\nkill -KILL 0\n");
}

std::vector<std::string> BaseEnvironment(const std::string& folder) {
  return {"PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + folder + "/home", "XDG_RUNTIME_DIR=" + folder + "/run",
          "XDG_CONFIG_HOME=" + folder + "/config", "XDG_DATA_HOME=" + folder + "/data",
          "XDG_CACHE_HOME=" + folder + "/cache", "XDG_CURRENT_DESKTOP=sway", "XDG_SESSION_TYPE=wayland",
          "WLR_BACKENDS=headless", "WLR_RENDERER=pixman", "WLR_HEADLESS_OUTPUTS=2", "WLR_LIBINPUT_NO_DEVICES=1",
          // Our programs built with the leak checker get the test programs'
          // suppressions (fontconfig keeps its caches for the life of a process).
          "LSAN_OPTIONS=suppressions=" + folder + "/lsan.supp"};
}

bool MakeFolders(const std::string& folder, uid_t uid, gid_t gid) {
  for (const char* sub : {"", "/run", "/home", "/config", "/data", "/cache"}) {
    const std::string path = folder + sub;
    if (*sub) mkdir(path.c_str(), 0700);
    if (chown(path.c_str(), uid, gid) != 0) return false;
  }
  return true;
}

pid_t SpawnGroup(const std::vector<std::string>& argv, const std::string& log, int input) {
  std::vector<std::string> args(argv);
  std::vector<char*> ptrs;
  for (auto& a : args) ptrs.push_back(a.data());
  ptrs.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_adddup2(&actions, input, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, ptrs[0], &actions, &attributes, ptrs.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return rc == 0 ? pid : -1;
}

void StopSway() {
  if (!running || running->group <= 0) return;
  close(running->lifeline);
  // The whole group we started: dbus-run-session, sway, PipeWire, the portals.
  kill(-running->group, SIGTERM);
  waitpid(running->group, nullptr, 0);
  kill(-running->group, SIGKILL);  // whatever of it is still shutting down
  // Its processes were handed to us as they were orphaned: reap them all.
  while (waitpid(-running->group, nullptr, 0) > 0) {
  }
  std::error_code ignored;
  fs::remove_all(running->session.folder, ignored);
}

// Waits for a condition, looking every 20 ms, while the session still runs.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds timeout, pid_t group) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (waitpid(group, nullptr, WNOHANG) == group || std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

std::vector<std::string> ReadSessionEnvironment(const std::string& file) {
  std::vector<std::string> found;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    for (const char* name : {"WAYLAND_DISPLAY=", "DISPLAY=", "DBUS_SESSION_BUS_ADDRESS=", "SWAYSOCK="}) {
      if (line.rfind(name, 0) == 0) found.push_back(line);
    }
  }
  return found;
}

// The pixel at (x, y) of grim's picture of the desktop (PPM), as 0xRRGGBB; -1 when there is none.
long GrimPixel(const Running& r, int x, int y) {
  const std::string ppm = CaptureCommand(AsSessionUser(r.session, {"grim", "-t", "ppm", "-"}));
  std::istringstream header(ppm);
  std::string magic;
  int width = 0, height = 0, depth = 0;
  header >> magic >> width >> height >> depth;
  const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
  const std::size_t at = start + (static_cast<std::size_t>(y) * width + x) * 3;
  if (magic != "P6" || x >= width || y >= height || ppm.size() < at + 3) return -1;
  const auto byte = [&](std::size_t i) { return static_cast<long>(static_cast<unsigned char>(ppm[i])); };
  return byte(at) << 16 | byte(at + 1) << 8 | byte(at + 2);
}

bool BackgroundsShown(const Running& r) {
  const long colour = std::strtol(kSwayColour + 1, nullptr, 16);
  const long tile = GrimPixel(r, 96, 0);  // the tile's top-right pixel: yellow
  return tile == 0xFFFF00 && GrimPixel(r, kSwayDesktopWidth - 1, 0) == colour;
}

std::string LogTail(const std::string& folder) {
  std::ifstream log(folder + "/log");
  std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

const SwaySession* Fail(Running* r, std::string* why, const std::string& what) {
  failure = what + "\n" + LogTail(r->session.folder);
  *why = failure;
  return nullptr;
}

}  // namespace

bool SwayInstalled() { return OnPath("sway"); }

PortalTurn::PortalTurn() : fd_(open("/tmp/zerko-portal-tests.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
  if (fd_ >= 0) flock(fd_, LOCK_EX);  // waits for the process before us
}

PortalTurn::~PortalTurn() {
  if (fd_ >= 0) close(fd_);
}

std::vector<std::string> AsSessionUser(const SwaySession& session, const std::vector<std::string>& argv,
                                       const std::vector<std::string>& extra) {
  std::vector<std::string> command = running->runAs;
  command.insert(command.end(), session.environment.begin(), session.environment.end());
  command.insert(command.end(), extra.begin(), extra.end());
  command.insert(command.end(), argv.begin(), argv.end());
  return command;
}

const SwaySession* StartSway(std::string* why) {
  if (ready) return &running->session;
  if (running) return (*why = failure, nullptr);
  running = new Running;
  uid_t uid;
  gid_t gid;
  if (!SessionUser(&uid, &gid, &failure)) return (*why = failure, nullptr);
  std::string folder = "/tmp/zerko-sway-XXXXXX";
  if (!mkdtemp(folder.data()) || !MakeFolders(folder, uid, gid)) return (*why = failure = "no session folder", nullptr);
  running->session.folder = folder;
  running->session.environment = BaseEnvironment(folder);
  if (geteuid() == 0) {
    running->runAs = {"setpriv", "--reuid", std::to_string(uid), "--regid", std::to_string(gid), "--clear-groups"};
  }
  running->runAs.insert(running->runAs.end(), {"env", "-i"});
  WriteSessionFiles(folder);
  int lifeline[2];
  if (pipe2(lifeline, O_CLOEXEC) != 0) return Fail(running, why, "no pipe");
  // The session's processes outlive their parents (D-Bus activation): they
  // come to us then, not to an init that may never reap them.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  running->lifeline = lifeline[1];
  running->group = SpawnGroup(AsSessionUser(running->session, {"dbus-run-session", "--", "sh", folder + "/session.sh"}),
                              folder + "/log", lifeline[0]);
  close(lifeline[0]);
  if (running->group < 0) return Fail(running, why, "dbus-run-session could not start");
  std::atexit(StopSway);
  const pid_t group = running->group;
  if (!WaitUntil([&] { return fs::exists(folder + "/env"); }, 20s, group))
    return Fail(running, why, "sway did not start");
  const std::vector<std::string> found = ReadSessionEnvironment(folder + "/env");
  running->session.environment.insert(running->session.environment.end(), found.begin(), found.end());
  if (!WaitUntil([&] { return fs::exists(folder + "/run/pipewire-0"); }, 10s, group)) {
    return Fail(running, why, "PipeWire did not start");
  }
  int status = -1;
  CaptureCommand(AsSessionUser(running->session, {"dbus-send", "--session", "--print-reply", "--reply-timeout=60000",
                                                  "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus.StartServiceByName",
                                                  "string:org.freedesktop.portal.Desktop", "uint32:0"}),
                 &status);
  if (status != 0) return Fail(running, why, "the portal did not start");
  if (!WaitUntil([&] { return BackgroundsShown(*running); }, 10s, group)) {
    return Fail(running, why, "the backgrounds did not appear");
  }
  ready = true;
  return &running->session;
}

void SwayTest::SetUp() {
  if (!SwayInstalled()) GTEST_SKIP() << "sway is not installed (scripts/install-deps installs it)";
  std::string why;
  session_ = StartSway(&why);
  ASSERT_NE(session_, nullptr) << why;
}

}  // namespace z::test
