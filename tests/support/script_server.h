// A test server run as a script of tests/support on 127.0.0.1: started on a
// free port it picks itself, ended with the test (its stdin closes) and in
// any case after its own lifetime.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace z::test {

class ScriptServer {
 public:
  // Runs /usr/bin/python3 tests/support/<script> with arguments; waits up to
  // 20 s for the port it prints. port() is 0 when it did not start.
  ScriptServer(const std::string& script, const std::vector<std::string>& arguments);
  ~ScriptServer();
  ScriptServer(const ScriptServer&) = delete;
  ScriptServer& operator=(const ScriptServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:PORT" + path (or "https://" when secure).
  std::string Url(const std::string& path, bool secure = false) const;

 private:
  pid_t pid_ = -1;
  int stdinFd_ = -1;
  int port_ = 0;
};

}  // namespace z::test
