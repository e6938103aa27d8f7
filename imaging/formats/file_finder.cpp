/*
 * Runs one search at a time through the local or the FTP find calls; ftpSession must stay
 * unchanged while a search is open, since it also selects the closing call.
 */
#include "imaging/formats/file_finder.h"

#include "platform/internet/internet.h"
#include "platform/kernel/find.h"

bool FileFinder::FindFirst(LPCWSTR pattern, DWORD ftpFlags) {
  Close();
  search = ftpSession ? FtpFindFirstFileW(ftpSession, pattern, &data, ftpFlags, 0) : FindFirstFileW(pattern, &data);
  return Open();
}

bool FileFinder::FindNext() {
  if (!Open()) return false;
  return ftpSession ? InternetFindNextFileW(search, &data) : FindNextFileW(search, &data);
}

void FileFinder::Close() {
  if (Open()) ftpSession ? InternetCloseHandle(search) : FindClose(search);
  search = nullptr;
}
