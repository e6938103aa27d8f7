// Choosing a part of a frozen picture of the screen: a full-screen window
// shows the picture under a selection tracker. Dragging draws a rectangle,
// its handles and inside adjust it, Enter or a double-click takes it and
// Escape cancels. A click without a drag picks a point instead, for the
// caller to take the window there.
#pragma once

#include "platform/kernel/types.h"

class Image;

enum class Choice { Cancelled, Region, Point };

// A region or a point of the picture, which is the screen from (0, 0); only
// the one chosen is written.
Choice SelectRegion(const Image& screen, RECT* region, POINT* point);
