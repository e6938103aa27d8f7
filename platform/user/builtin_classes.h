// Registration point for window classes that live above the window manager
// (the control classes of platform/user/controls). The window manager cannot
// include those layers, so they announce themselves here:
//
//   // in platform/user/controls/register.cpp
//   static void RegisterControlClasses() { RegisterClassW(&button); ... }
//   static const bool registered = ZAddBuiltinClassRegistrar(&RegisterControlClasses);
//
// Every registrar added before first use runs once, in the order added, the
// first time the window manager is used (any CreateWindowExW, dialog creation
// or class lookup by name), on that thread. A registrar added after that runs
// at once. Registrars must register with hInstance = nullptr so the classes are
// found from every module.
#pragma once

#include "platform/kernel/types.h"

using ZBuiltinClassRegistrar = void (*)();

// Returns TRUE so it can initialise a static.
BOOL ZAddBuiltinClassRegistrar(ZBuiltinClassRegistrar registrar);

// Runs the pending registrars; the window manager calls it on first use.
void ZRunBuiltinClassRegistrars();
