#include "imaging/formats/file_finder.h"

#include "platform/kernel/find.h"

bool FileFinder::FindFirst(LPCWSTR pattern, DWORD) {
  Close();
  if (ftpSession) return false;
  search = FindFirstFileW(pattern, &data);
  return Open();
}

bool FileFinder::FindNext() { return Open() && FindNextFileW(search, &data); }

void FileFinder::Close() {
  if (Open()) FindClose(search);
  search = nullptr;
}
