// Internal to the kernel layer: how the locale calls hand out their text.
#pragma once

#include "platform/kernel/types.h"

#include <string>

namespace z::kernel {

// Copies text with its terminator into out of size characters and returns
// the count including the terminator; size 0 asks for that count; too small
// gives 0 with ERROR_INSUFFICIENT_BUFFER.
int DeliverLocaleText(const std::u16string& text, LPWSTR out, int size);

}  // namespace z::kernel
