/*
 * Builds the brushes, pens, font and bitmap that every context in the process can share, and
 * answers look-ups by index. The whole set is made on the first look-up and is not freed
 * afterwards, so pointers to its members stay valid for the life of the process. Colours come from
 * one table: GetSysColor reads it directly, and the system colour brushes are made from the same
 * entries, so colour and brush agree for a given index.
 */
#include "platform/gdi/stock.h"

#include <array>

#include "platform/gdi/colors.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/shapes.h"

namespace z::gdi {

namespace {

// A light theme in the handheld's manner: white windows and dialogs, grey
// buttons, blue captions and selection.
constexpr std::array<COLORREF, kSysColorCount> kSysColors = {
    RGB(200, 200, 200),  // COLOR_SCROLLBAR
    RGB(58, 110, 165),   // COLOR_BACKGROUND
    RGB(0, 84, 227),     // COLOR_ACTIVECAPTION
    RGB(122, 150, 223),  // COLOR_INACTIVECAPTION
    RGB(240, 240, 240),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(212, 208, 200),  // COLOR_ACTIVEBORDER
    RGB(212, 208, 200),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(0, 84, 227),     // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(212, 208, 200),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(216, 228, 248),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(64, 64, 64),     // COLOR_3DDKSHADOW
    RGB(232, 230, 226),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(255, 255, 255),  // COLOR_STATIC
    RGB(0, 0, 0),        // COLOR_STATICTEXT
    RGB(166, 202, 240),  // COLOR_GRADIENTACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_GRADIENTINACTIVECAPTION
};

// The flag is set before Register, so the object is already marked as stock when it enters the
// registry.
template <typename T>
T* Stock(T* object) {
  object->stock = true;
  Register(object);
  return object;
}

struct StockSet {
  // An index the constructor does not fill stays null, and StockObject returns that null to its
  // caller.
  std::array<GdiObject*, DEFAULT_GUI_FONT + 1> objects{};
  std::array<Brush*, kSysColorCount> sysBrushes{};
  Bitmap* defaultBitmap = nullptr;

  StockSet() {
    objects[WHITE_BRUSH] = Stock(new Brush(false, RGB(255, 255, 255)));
    objects[LTGRAY_BRUSH] = Stock(new Brush(false, RGB(192, 192, 192)));
    objects[GRAY_BRUSH] = Stock(new Brush(false, RGB(128, 128, 128)));
    objects[DKGRAY_BRUSH] = Stock(new Brush(false, RGB(64, 64, 64)));
    objects[BLACK_BRUSH] = Stock(new Brush(false, RGB(0, 0, 0)));
    // The colour 0 has no effect here: PatternPixel checks the null flag first and yields no
    // pixel.
    objects[NULL_BRUSH] = Stock(new Brush(true, 0));
    objects[WHITE_PEN] = Stock(new Pen(PS_SOLID, 1, RGB(255, 255, 255)));
    objects[BLACK_PEN] = Stock(new Pen(PS_SOLID, 1, RGB(0, 0, 0)));
    objects[NULL_PEN] = Stock(new Pen(PS_NULL, 1, 0));
    const LOGFONTW system = SystemFontDescription();
    objects[SYSTEM_FONT] = Stock(new Font(system));
    // Both indexes share one Font, so selecting either gives the same object.
    objects[DEFAULT_GUI_FONT] = objects[SYSTEM_FONT];
    // The index is the COLOR_ constant itself, so the order of kSysColors must follow those
    // constants.
    for (int i = 0; i < kSysColorCount; ++i) sysBrushes[i] = Stock(new Brush(false, kSysColors[i]));
    BitmapShape one;
    one.width = 1;
    one.height = 1;
    one.bitCount = 1;
    defaultBitmap = Stock(NewBitmap(one));
    // ConverterFor goes by this flag and not by the bit count, so a new memory context takes part
    // in the text and background colour mapping.
    defaultBitmap->monochrome = true;
  }
};

// The static is initialised once, even with several threads calling. The StockSet constructor must
// not call Stocks() itself, as that would re-enter the initialisation.
StockSet& Stocks() {
  static StockSet* set = new StockSet();  // lives as long as the process
  return *set;
}

}  // namespace

GdiObject* StockObject(int index) {
  if (index < 0 || index > DEFAULT_GUI_FONT) return nullptr;
  return Stocks().objects[index];
}

Bitmap* DefaultBitmap() { return Stocks().defaultBitmap; }

Brush* SysColorBrush(int index) {
  if (index < 0 || index >= kSysColorCount) return nullptr;
  return Stocks().sysBrushes[index];
}

LOGFONTW SystemFontDescription() {
  LOGFONTW lf{};
  // By GDI convention a negative height asks for the character height, here 12 pixels, and not for
  // the height of the whole cell.
  lf.lfHeight = -12;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  const char16_t face[] = u"Tahoma";
  // The count includes the terminator: 7 units for the 6 letters of the name.
  for (std::size_t i = 0; i < sizeof(face) / sizeof(face[0]); ++i) lf.lfFaceName[i] = face[i];
  return lf;
}

}  // namespace z::gdi

DWORD GetSysColor(int index) {
  // An index out of range gives 0, which a caller cannot tell from black.
  if (index < 0 || index >= kSysColorCount) return 0;
  return z::gdi::kSysColors[index];
}

HBRUSH GetSysColorBrush(int index) { return z::gdi::HandleOf<HBRUSH>(z::gdi::SysColorBrush(index)); }
