// Dialog templates of the framework tests, registered as resources of the
// test program so Dialog finds them as it finds the program's own.
#pragma once

#include "platform/kernel/types.h"

namespace z::test {

// Title 700, separators 706 and 708 (707 missing), edit boxes 10 (editable)
// and 11 (read-only), combo boxes 12 (drop-down) and 13 (drop-down list),
// buttons 1 and 14, statics 20..22 for layout.
constexpr UINT kFullDialog = 100;
// Nothing but a button.
constexpr UINT kPlainDialog = 101;

void RegisterTestDialogs();

}  // namespace z::test
