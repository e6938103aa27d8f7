// The headless back end: a virtual desktop in memory. Always available, so it
// ends the bootstrap table.
#include "platform/display/headless/headless_screen.h"

namespace z::display {

namespace {

const Driver kHeadlessDriver = {
    .name = "headless",
    .Open = headless::OpenScreen,
    .Close = headless::CloseScreen,
    .GetScreenInfo = headless::GetScreenInfo,
    .CopyScreen = headless::CopyScreen,
    .AccessScreen = headless::AccessScreen,
    // Window manager members follow here.
};

}  // namespace

const Bootstrap kHeadlessBootstrap = {"headless", &kHeadlessDriver};

}  // namespace z::display
