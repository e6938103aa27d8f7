// The process-wide stock objects and system colour brushes.
#pragma once

#include "platform/gdi/bitmap_object.h"
#include "platform/gdi/font_object.h"
#include "platform/gdi/tools.h"

namespace z::gdi {

// The stock object of that index (GetStockObject), or null.
GdiObject* StockObject(int index);
// The 1 x 1 monochrome bitmap of a new memory context.
Bitmap* DefaultBitmap();
Brush* SysColorBrush(int index);
// The description of SYSTEM_FONT.
LOGFONTW SystemFontDescription();

}  // namespace z::gdi
