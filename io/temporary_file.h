// Writing a file so that its name only ever shows a whole file: the bytes go
// to a new file beside the target, which takes the target's place when it is
// complete and on the disk.
#pragma once

#include <string>

#include "platform/kernel/types.h"

class TemporaryFile {
 public:
  // Creates "<target>.<8 hex digits>.tmp" in the target's folder, always a new
  // file (an existing one of that name is never opened); IsOpen tells, and
  // the last error why not.
  explicit TemporaryFile(LPCWSTR target);
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  // Unless it took the target's place, the file is closed and removed; the
  // last error is kept, so it can still tell why the write failed.
  ~TemporaryFile();

  bool IsOpen() const { return file_ != INVALID_HANDLE_VALUE; }
  HANDLE Handle() const { return file_; }
  LPCWSTR Name() const { return name_.c_str(); }

  // Flushes the file to the disk, closes it and renames it over the target
  // (replacing an existing one in one step). False, with the last error set,
  // when any step fails; the target is then as it was.
  bool Commit();

 private:
  void Close();

  std::u16string target_;
  std::u16string name_;
  HANDLE file_;
  bool created_ = false;  // the file is ours to remove
  bool placed_ = false;
};
