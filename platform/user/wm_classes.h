// Window class lookup (internal, lock held).
#pragma once

#include <memory>

#include "platform/user/wm.h"

namespace z::user {

// By name (case-insensitive) or atom: the class of that instance first, else
// any class of that name.
std::shared_ptr<WindowClass> FindClass(LPCWSTR nameOrAtom, HINSTANCE instance);

// The dialog box class, registered with the built-in classes.
constexpr ATOM kDialogClassAtom = 0x8002;

}  // namespace z::user
