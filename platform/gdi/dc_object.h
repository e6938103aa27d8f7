// A device context: drawing state plus the surface it draws on (a selected
// bitmap, the screen, or pixel memory of the window manager).
#pragma once

#include <vector>

#include "platform/gdi/bitmap_object.h"
#include "platform/gdi/surface.h"
#include "platform/gdi/tools.h"

namespace z::gdi {

struct DcState {
  HGDIOBJ bitmap = nullptr;
  HGDIOBJ brush = nullptr;
  HGDIOBJ pen = nullptr;
  HGDIOBJ font = nullptr;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = 2;   // OPAQUE
  int rop2 = 13;    // R2_COPYPEN
  int stretchMode = 1;
  UINT textAlign = 0;
  POINT viewport{0, 0};
  POINT position{0, 0};
  bool clipped = false;
  RECT clip{0, 0, 0, 0};  // device coordinates, when clipped
};

// Where drawing lands: the surface, the offset from device coordinates to
// the surface, and the surface rectangle that may be drawn.
struct Canvas {
  Surface surface;
  POINT base{0, 0};
  POINT viewport{0, 0};
  RECT clip{0, 0, 0, 0};

  // A logical point in surface coordinates.
  POINT ToSurface(int x, int y) const { return {x + viewport.x + base.x, y + viewport.y + base.y}; }
  RECT ToSurface(const RECT& r) const;
};

struct Dc final : GdiObject {
  static constexpr ObjectKind kKind = ObjectKind::Dc;
  enum class Target { Memory, Screen, Window };
  explicit Dc(Target t) : GdiObject(kKind), target(t) {}

  Target target;
  SurfaceTarget window;  // Target::Window
  HWND owner = nullptr;
  DcState state;
  std::vector<DcState> saved;
  RECT drawn{0, 0, 0, 0};  // surface rectangle drawn since the last TakeDrawnRect

  Bitmap* SelectedBitmap() const;
  // The selected tools; the stock defaults when a selected one was deleted.
  const Brush& CurrentBrush() const;
  const Pen& CurrentPen() const;
  struct Font& CurrentFont() const;
  // False (nothing to draw on) for the screen of a back end that only reads it.
  bool GetCanvas(Canvas* out) const;
  // Records a drawn surface rectangle for TakeDrawnRect.
  void Note(const RECT& surfaceRect);
};

Dc* FindDc(HDC hdc);
// A memory context holding the default bitmap, not yet registered.
Dc* NewMemoryContext();

RECT Intersect(const RECT& a, const RECT& b);
RECT Union(const RECT& a, const RECT& b);
bool IsEmpty(const RECT& r);
RECT Normalized(int left, int top, int right, int bottom);

}  // namespace z::gdi
