// One fuzz input through a codec's ReadInfo and Load over a memory stream,
// with several option sets. Bitmaps and blocks above a limit are refused, as
// memory that runs out would refuse them, so that huge declared sizes
// exercise the reduce-on-failure and out-of-memory paths instead of filling
// the machine.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/formats/codec/img_loader.h"

void FuzzCodec(ImgLoader& codec, const std::uint8_t* data, std::size_t size);

// Then the frames after the first through the same codec, as a viewer steps
// through them: forward up to most frames, then back to the second.
void FuzzFrames(ImgLoader& codec, const std::uint8_t* data, std::size_t size, int most);
