// Starting host programs (xdg-open and the like) by name from PATH.
#pragma once

#include <string>
#include <vector>

namespace z::shell {

// The first executable `name` in the folders of PATH; "" when none.
std::string FindOnPath(const std::string& name);

// Starts the host program found on PATH with `args` (host strings, passed as
// they are) and does not wait for it. False with the last error set.
bool StartHostProgram(const std::string& name, const std::vector<std::string>& args);

// Runs the host program found on PATH with `args`, without a shell, and
// returns what it printed on standard output when it exited with status 0
// within timeoutMs (it is killed after that); "" otherwise.
std::string ReadHostProgramOutput(const std::string& name, const std::vector<std::string>& args,
                                  int timeoutMs);

}  // namespace z::shell
