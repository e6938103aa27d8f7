// The dialog with every control (data/controls.rc), filled like the save
// dialog fills its quality controls, and a record of what it is told.
#pragma once

#include <vector>

#include "platform/kernel/types.h"

namespace z::test {

constexpr int kSampleDialog = 100;

struct DialogEvent {
  UINT message;
  int id;
  int code;
};

// Modeless, owned by nobody; null when it cannot be created.
HWND CreateSampleDialog();
const std::vector<DialogEvent>& SampleDialogEvents();

}  // namespace z::test
