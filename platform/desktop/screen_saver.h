// Keeping the desktop's screen saver and display power saving away while
// something long runs: the XScreenSaver extension's suspend, on an X
// connection of its own. The X server lifts the suspension when that
// connection closes, so it never outlives the process.
#pragma once

namespace z::shell {

// Takes one hold; the first suspends the screen saver. False when no X
// display with the extension can be reached (the hold is still counted).
bool HoldScreenAwake();
// Gives one hold back; the last lets the screen saver run again.
void ReleaseScreenAwake();

}  // namespace z::shell
