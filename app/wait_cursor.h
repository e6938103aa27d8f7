// Shows the wait cursor for the lifetime of the object.
#pragma once

#include "platform/user/user.h"

class WaitCursor {
 public:
  WaitCursor() : saved_(GetCursor()) { SetCursor(LoadCursorW(nullptr, IDC_WAIT)); }
  ~WaitCursor() { SetCursor(saved_); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR saved_;
};
