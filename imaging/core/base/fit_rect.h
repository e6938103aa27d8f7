// The size at which a rectangle of a picture fits into a box without being
// enlarged, keeping its aspect ratio; optionally a nearly square picture is
// first cropped to an exact square.
#pragma once

#include "platform/kernel/types.h"

// box: read as the box, written with the fitted size. rect: the part of the
// picture (top-down, starting at 0), changed by the square crop. A rectangle
// with an empty side fits as 0 x 0.
void FitRect(SIZE* box, RECT* rect, BYTE allowSquareCrop);
