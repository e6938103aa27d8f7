/*
 * Puts a shell script named xdg-open first on PATH and reads back the arguments it was started
 * with. The script writes to a .part file and renames it when done, so the record's existence
 * means that it is complete. WaitForArguments polls for it every 10 ms. PATH belongs to the whole
 * process, so launchers must be destroyed in reverse order for the old value to return.
 */
#include "tests/platform/desktop/recording_launcher.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "tests/support/test_support.h"

namespace z::test {

RecordingLauncher::RecordingLauncher() : folder_(MakeTempDir("launcher")), record_(folder_ + "/record") {
  const std::string script = folder_ + "/xdg-open";
  std::ofstream(script) << "#!/bin/sh\n"
                        << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record_ << ".part'\n"
                        << "mv '" << record_ << ".part' '" << record_ << "'\n";
  chmod(script.c_str(), 0755);
  const char* path = std::getenv("PATH");
  old_path_ = path ? path : "";
  // The old PATH stays behind the new folder because the script itself needs mv from it.
  setenv("PATH", (folder_ + ":" + old_path_).c_str(), 1);
}

RecordingLauncher::~RecordingLauncher() { setenv("PATH", old_path_.c_str(), 1); }

bool RecordingLauncher::Started() const { return access(record_.c_str(), F_OK) == 0; }

std::vector<std::string> RecordingLauncher::WaitForArguments() const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!Started() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::vector<std::string> args;
  std::ifstream in(record_);
  for (std::string line; std::getline(in, line);) args.push_back(line);
  return args;
}

}  // namespace z::test
