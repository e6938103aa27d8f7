// Copies what is left of one stream into another.
#pragma once

#include "io/img_stream.h"

// From source's position to destination's position, in blocks of 65536
// bytes. False when a write takes fewer bytes than were read (what was copied
// stays) or when no transfer block can be had. A short read ends the copy.
bool CopyStream(ImgStream* source, ImgStream* destination);
