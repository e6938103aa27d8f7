// What the device is: its model and whether its processor is an Intel PXA.
#pragma once

#include "platform/kernel/types.h"

// The model into out (64 characters): from "iPAQUtil.dll"'s iPAQGetModelID
// when it answers, else the platform's OEM information.
void GetDeviceModel(LPWSTR out);

// 1 when the processor's name contains "PXA"; asked once.
BOOL IsPxaProcessor();
