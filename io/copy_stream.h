// Copies what is left of one stream into another.
#pragma once

#include "io/img_stream.h"

// From source's position to destination's position, in blocks of 65536
// bytes, until the source is at its end. False when a write takes fewer
// bytes than were read or a read fails before the end (what was copied
// stays), or when no transfer block can be had.
bool CopyStream(ImgStream* source, ImgStream* destination);
