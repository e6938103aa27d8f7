// The atoms the window part uses, interned once per connection.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace z::display::x11 {

struct Atoms {
  Atom wmProtocols, wmDeleteWindow, wmState, wmTransientFor, utf8String;
  Atom netWmName, netWmPid, netWmState, netWmStateAbove, netWmWindowType;
  Atom netWmWindowTypeNormal, netWmWindowTypeDialog, netWmWindowTypeUtility;
  Atom netActiveWindow, netClientListStacking, netSupportingWmCheck, netFrameExtents;
  Atom zerkoWindowClass, netWmWindowTypeCombo, motifWmHints, netWmIcon;
};

// The atoms of the open connection.
const Atoms& GetAtoms();

// Properties.
std::string Utf8Property(Window window, Atom property);       // UTF8_STRING or STRING; "" when absent
bool CardinalProperty(Window window, Atom property, unsigned long* value);
bool CardinalsProperty(Window window, Atom property, unsigned long* values, int count);  // exactly count items
bool WindowProperty(Window window, Atom property, Window* value);

// Whether a window manager that follows the EWMH runs (looked at again now and then).
bool WindowManagerRuns();

}  // namespace z::display::x11
