// The program's module instance: stored by the entry point first thing; every
// framework and resource call that is given no instance uses it.
#pragma once

#include "platform/kernel/types.h"

HINSTANCE AppInstance();
void SetAppInstance(HINSTANCE instance);
