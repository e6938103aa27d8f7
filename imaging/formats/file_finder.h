// Enumerates the entries of a folder that match a pattern, one at a time:
// on the local file system, or with an FTP session (an FtpConnection's
// handle) in a folder of the FTP server.
#pragma once

#include "platform/kernel/types.h"

class FileFinder {
 public:
  FileFinder() = default;
  FileFinder(const FileFinder&) = delete;
  FileFinder& operator=(const FileFinder&) = delete;
  ~FileFinder() { Close(); }

  // pattern: "folder\name pattern". ftpFlags matter only for FTP searches.
  bool FindFirst(LPCWSTR pattern, DWORD ftpFlags);
  bool FindNext();
  void Close();

  WIN32_FIND_DATAW data{};     // the current entry
  HANDLE ftpSession = nullptr;  // null: the local file system
  HANDLE search = nullptr;      // null or INVALID_HANDLE_VALUE: no search open

 private:
  bool Open() const { return search && search != INVALID_HANDLE_VALUE; }
};
