// Colours and modes kept in a context.
#include "platform/gdi/blit.h"
#include "platform/gdi/dc_object.h"
#include "platform/gdi/shapes.h"
#include "platform/gdi/text_out.h"

using namespace z::gdi;

namespace {

// Swaps one DcState member, chosen by pointer, and hands back the old value. T is deduced from the
// field, the value and the failure result together, so all three must have exactly the same type.
template <typename T>
T Exchange(HDC hdc, T DcState::*field, T value, T failure) {
  Dc* dc = FindDc(hdc);
  if (!dc) return failure;
  T previous = dc->state.*field;
  dc->state.*field = value;
  return previous;
}

template <typename T>
T Read(HDC hdc, T DcState::*field, T failure) {
  const Dc* dc = FindDc(hdc);
  return dc ? dc->state.*field : failure;
}

}  // namespace

COLORREF SetTextColor(HDC hdc, COLORREF color) { return Exchange(hdc, &DcState::textColor, color, CLR_INVALID); }
COLORREF GetTextColor(HDC hdc) { return Read(hdc, &DcState::textColor, CLR_INVALID); }
COLORREF SetBkColor(HDC hdc, COLORREF color) { return Exchange(hdc, &DcState::bkColor, color, CLR_INVALID); }
COLORREF GetBkColor(HDC hdc) { return Read(hdc, &DcState::bkColor, CLR_INVALID); }

int SetBkMode(HDC hdc, int mode) {
  // Checked before the swap, so a rejected mode leaves the stored one as it was; 0 is neither
  // accepted mode and can signal failure.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return Exchange(hdc, &DcState::bkMode, mode, 0);
}
int GetBkMode(HDC hdc) { return Read(hdc, &DcState::bkMode, 0); }

// Alignment 0 is a legal value and the context's default, so failure is reported as all ones
// instead.
UINT SetTextAlign(HDC hdc, UINT align) { return Exchange(hdc, &DcState::textAlign, align, 0xFFFFFFFFu); }
UINT GetTextAlign(HDC hdc) { return Read(hdc, &DcState::textAlign, 0xFFFFFFFFu); }

int SetROP2(HDC hdc, int mode) {
  // Both ends of the range are accepted; anything outside returns 0 without touching the context.
  if (mode < R2_BLACK || mode > R2_WHITE) return 0;
  return Exchange(hdc, &DcState::rop2, mode, 0);
}
int GetROP2(HDC hdc) { return Read(hdc, &DcState::rop2, 0); }

int SetStretchBltMode(HDC hdc, int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return Exchange(hdc, &DcState::stretchMode, mode, 0);
}
int GetStretchBltMode(HDC hdc) { return Read(hdc, &DcState::stretchMode, 0); }
