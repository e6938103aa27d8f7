// Choosing a region of a frozen picture of the screen: a full-screen window
// shows the picture under a selection tracker. Dragging draws a rectangle,
// its handles and inside adjust it, Enter or a double-click takes it and
// Escape cancels.
#pragma once

#include "platform/kernel/types.h"

class Image;

// False when the user cancelled; *region is in screen coordinates.
bool SelectRegion(const Image& screen, RECT* region);
