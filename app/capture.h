// The heart of the tool: the whole screen into a 24-bit image, a name for
// it, saving, and the offer to view the picture.
#pragma once

#include "platform/kernel/types.h"

class Image;

// The whole screen into a new 24-bit image with one block transfer; no pixel
// is touched in between, so the picture is the screen of that moment.
bool CaptureScreen(Image* image);

// Nonzero when a file was written. The return window (named on the command
// line) only decides whether "-a" goes to the viewer.
BOOL CaptureScreenToFile(HWND parent, HINSTANCE instance, HWND return_window);
