// The X11 back end's connection, shared by its screen and window parts.
#pragma once

#include <X11/Xlib.h>

namespace z::display::x11 {

// The open connection and its root window; null / 0 while the back end is closed.
Display* Connection();
Window Root();

// X protocol errors are collected, never fatal. A trap counts the errors of
// the requests made while it stands; its destructor syncs nothing, so call
// Errors() (which syncs) before reading the outcome.
class ErrorTrap {
 public:
  ErrorTrap();
  ~ErrorTrap();
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;
  // Waits for the server to answer everything sent so far; the first error code seen, or 0.
  int Errors();

 private:
  int saved_;
};

}  // namespace z::display::x11
