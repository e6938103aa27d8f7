// The commands of zimg. Each returns the process's exit status: 0 on
// success, 1 on failure with the image error's text on stderr.
#pragma once

#include <string>

#include "imaging/core/base/img_errors.h"

int ListFormats();
int ShowInfo(const std::string& file);
int Convert(const std::string& in, const std::string& out, int quality);

// The device path for a path given on the command line (relative to the
// current directory of the shell that started zimg).
std::u16string DevicePathOf(const std::string& hostPath);

// Prints the text of an image error code on stderr; returns 1.
int Fail(ImgError code);
