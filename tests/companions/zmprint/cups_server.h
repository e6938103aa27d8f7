// A CUPS scheduler of the test's own on 127.0.0.1 with a private
// configuration folder and one virtual printer, "zerko", that writes each
// job's PDF into a file.
#pragma once

#include <sys/types.h>

#include <string>

namespace z::test {

class CupsServer {
 public:
  // Starts cupsd on a free port and points this process's CUPS clients at
  // it (CUPS_SERVER). Started() tells whether it answers.
  CupsServer();
  CupsServer(const CupsServer&) = delete;
  CupsServer& operator=(const CupsServer&) = delete;
  ~CupsServer();

  bool Started() const { return started_; }
  // Adds the printer (a PDF queue with the given PPD) and makes it the
  // default destination.
  bool AddPdfPrinter(const std::string& ppd);
  // The output of the last completed job, waiting (bounded) for it.
  std::string WaitForOutput();
  // Where the printer writes; removing it lets the next job be told apart.
  const std::string& OutputPath() const { return output_; }

 private:
  bool StartOnFreePort();

  std::string folder_;
  std::string output_;
  pid_t pid_ = -1;
  bool started_ = false;
};

}  // namespace z::test
