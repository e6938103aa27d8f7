// The shared module of the module and resource tests.
#include "platform/kernel/modules.h"

extern "C" {

int ZTestAnswer() { return 42; }

// Ordinal 7 of this module.
int ZOrdinal7() { return 7; }

// The module's own handle, as the platform finds it from an address.
HMODULE ZTestOwnHandle() { return z::ModuleFromAddress(reinterpret_cast<const void*>(&ZTestAnswer)); }

}
