// Writing whole buffers to an ImgStream, whose counts are 32-bit.
#pragma once

#include <cstddef>

#include "io/img_stream.h"

// False on a short write.
bool WriteAll(ImgStream* stream, const void* data, std::size_t size);
