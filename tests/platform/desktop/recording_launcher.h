// A recording xdg-open: a script put first on PATH that writes the
// arguments it was started with, one a line, into a file.
#pragma once

#include <string>
#include <vector>

namespace z::test {

class RecordingLauncher {
 public:
  RecordingLauncher();   // installs it: PATH begins with its folder
  ~RecordingLauncher();  // PATH as before

  // The arguments of the first start, waiting up to 10 s for it; nothing
  // when there was none.
  std::vector<std::string> WaitForArguments() const;
  bool Started() const;

 private:
  std::string folder_;
  std::string record_;
  std::string old_path_;
};

}  // namespace z::test
