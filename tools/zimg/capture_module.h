// The module of the format a capture is saved in, found among the plug-ins
// and loaded on a thread of its own while the screen is read; it stays
// loaded for the save. Nothing else may use the format registry until the
// work has ended (Wait or the destructor).
#pragma once

#include <string>
#include <thread>

class FormatModulePreload {
 public:
  // name: a file or format name, as the save is given.
  explicit FormatModulePreload(std::u16string name);
  ~FormatModulePreload();
  FormatModulePreload(const FormatModulePreload&) = delete;
  FormatModulePreload& operator=(const FormatModulePreload&) = delete;

  void Wait();

 private:
  std::u16string name_;
  std::thread worker_;
};
