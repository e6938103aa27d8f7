// Offering a captured picture on the desktop's clipboard, as PNG and BMP.
#pragma once

#include <string>

class Image;

// False with the reason when the picture could not be offered.
bool OfferOnClipboard(Image& picture, std::string* reason);
