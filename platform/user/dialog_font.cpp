// The dialog font and dialog units: the average width of the letters and
// the height of the font, as the platform measures them.
#include <algorithm>

#include "platform/gdi/dc.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text_out.h"
#include "platform/user/wm_dialog.h"

namespace z::user {

namespace {

SIZE MeasureBaseUnits(HFONT font) {
  // These values stand when no DC can be made or a measurement fails, so neither unit is ever
  // zero.
  SIZE base{4, 8};
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return base;
  HGDIOBJ old = SelectObject(dc, font);
  static const char16_t kLetters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE extent{};
  TEXTMETRICW tm{};
  if (GetTextExtentPoint32W(dc, kLetters, 52, &extent) && GetTextMetricsW(dc, &tm)) {
    // The extent over 26 is twice the average letter width; adding 1 before halving rounds it: 338
    // pixels give 13, then 7 for an average of 6.5.
    base.cx = std::max<LONG>(1, (extent.cx / 26 + 1) / 2);
    base.cy = std::max<LONG>(1, tm.tmHeight);
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return base;
}

}  // namespace

DialogFont MakeDialogFont(const DialogTemplate& t) {
  DialogFont f;
  if ((t.style & DS_SETFONT) && !t.face.empty()) {
    LOGFONTW lf{};
    HDC screen = CreateCompatibleDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) DeleteDC(screen);
    // Points become pixels at 72 to the inch, with 36 added to round: 8 points at 96 dpi give 804
    // / 72 = 11. The minus sign asks for character height, not cell height.
    lf.lfHeight = -((static_cast<int>(t.pointSize) * (dpi > 0 ? dpi : 96) + 36) / 72);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    // The last slot keeps the zero from the initialiser, so a longer name is cut but still
    // terminated.
    const std::size_t n = std::min<std::size_t>(t.face.size(), LF_FACESIZE - 1);
    std::copy_n(t.face.begin(), n, lf.lfFaceName);
    f.font = CreateFontIndirectW(&lf);
    // Set before the stock font can step in, so a failed creation leaves it false.
    f.owned = f.font != nullptr;
  }
  if (!f.font) f.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  f.baseUnits = MeasureBaseUnits(f.font);
  return f;
}

}  // namespace z::user

using namespace z::user;

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  if (!rect) return FALSE;
  SIZE base{};
  {
    Guard hold(Lock());
    DialogData* d = DialogOf(dialog);
    if (!d) return FALSE;
    base = d->baseUnits;
  }
  *rect = RECT{DluX(rect->left, base), DluY(rect->top, base), DluX(rect->right, base), DluY(rect->bottom, base)};
  return TRUE;
}

LONG GetDialogBaseUnits() {
  // Measured on the first call and kept.
  static const SIZE base = MeasureBaseUnits(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
  return MAKELONG(static_cast<WORD>(base.cx), static_cast<WORD>(base.cy));
}
