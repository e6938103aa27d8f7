// The headless back end: a virtual desktop in memory. Always available, so it
// ends the bootstrap table.
#include "platform/display/headless/headless_input.h"
#include "platform/display/headless/headless_screen.h"
#include "platform/display/headless/headless_windows.h"

namespace z::display {

namespace {

const Driver kHeadlessDriver = {
    .name = "headless",
    .Open = headless::OpenScreen,
    .Close = headless::CloseScreen,
    .GetScreenInfo = headless::GetScreenInfo,
    .CopyScreen = headless::CopyScreen,
    .PrepareCopyScreen = nullptr,  // the desktop is in memory already
    .AccessScreen = headless::AccessScreen,
    // Window manager members follow here.
    .SetEventSink = headless::SetEventSink,
    .CreateNativeWindow = headless::CreateNativeWindow,
    .DestroyNativeWindow = headless::DestroyNativeWindow,
    .ConfigureNativeWindow = headless::ConfigureNativeWindow,
    .SetNativeWindowIcon = [](NativeWindow, const IconImage*, int) {},  // no task bar shows it
    .PresentNativeWindow = headless::PresentNativeWindow,
    .SetNativeCursor = headless::SetNativeCursor,
    .ShowNativeWindow = headless::ShowNativeWindow,
    .ActivateNativeWindow = headless::ActivateNativeWindow,
    .GetActiveNativeWindow = headless::GetActiveNativeWindow,
    .GetNativeWindowInfo = headless::GetNativeWindowInfo,
    .EnumNativeWindows = headless::EnumNativeWindows,
    .GetNativeWindowBounds = headless::GetNativeWindowBounds,
    .GetMonitors = headless::GetMonitors,
    .GetPointerPosition = headless::GetPointerPosition,
    .OfferClipboard = [](const ClipboardItem*, int) { return false; },  // no clipboard to offer on
    .GetPointerImage = [](PointerImage*) { return false; },             // the pointer is never drawn
};

}  // namespace

const Bootstrap kHeadlessBootstrap = {"headless", &kHeadlessDriver};

}  // namespace z::display
