// Platform error codes and host errno values, both ways.
#include "platform/kernel/errors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(Errors, HostValuesBecomeCodesAndReadBack) {
  struct Case {
    int err;
    DWORD code;
    int back;  // what the code reads back as
  };
  const Case cases[] = {
      {ENOENT, ERROR_FILE_NOT_FOUND, ENOENT}, {ENOTDIR, ERROR_PATH_NOT_FOUND, ENOENT},
      {EPERM, ERROR_ACCESS_DENIED, EACCES},   {EIO, ERROR_WRITE_FAULT, EIO},
      {ENOSPC, ERROR_DISK_FULL, ENOSPC},      {EHOSTDOWN, ERROR_INVALID_FUNCTION, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorFromErrno(c.err), c.code) << c.err;
    EXPECT_EQ(ErrnoFromError(c.code), c.back) << c.code;
  }
  EXPECT_EQ(ErrorFromErrno(0), ERROR_SUCCESS);
  EXPECT_EQ(ErrnoFromError(ERROR_READ_FAULT), EIO);
  EXPECT_EQ(ErrnoFromError(ERROR_INVALID_DATA), 0);  // no host counterpart
}

}  // namespace
