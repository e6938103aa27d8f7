// Contexts over the window manager's pixel memory and over the screen.
#include "platform/gdi/surface.h"

#include "platform/gdi/dc_object.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/stock.h"

namespace z::gdi {

namespace {

// The context points at the shared stock objects and owns none of them. It has no handle yet; the
// callers register it.
Dc* NewContext(Dc::Target target) {
  auto* dc = new Dc(target);
  dc->state.brush = StockObject(WHITE_BRUSH);
  dc->state.pen = StockObject(BLACK_PEN);
  dc->state.font = StockObject(SYSTEM_FONT);
  return dc;
}

}  // namespace

// Returns the bare context, unlike the two Create functions below: giving it a handle is left to
// the caller.
Dc* NewMemoryContext() {
  Dc* dc = NewContext(Dc::Target::Memory);
  dc->state.bitmap = DefaultBitmap();
  return dc;
}

HDC CreateSurfaceDC(const SurfaceTarget& target, HWND owner) {
  Dc* dc = NewContext(Dc::Target::Window);
  dc->window = target;
  dc->owner = owner;
  return HandleOf<HDC>(Register(dc));
}

BOOL RetargetSurfaceDC(HDC hdc, const SurfaceTarget& target) {
  Dc* dc = FindDc(hdc);
  if (!dc || dc->target != Dc::Target::Window) return FALSE;
  dc->window = target;
  // The old rectangle was in the coordinates of the previous store and would mean nothing in the
  // new one.
  dc->drawn = {};
  return TRUE;
}

HWND SurfaceDCOwner(HDC hdc) {
  const Dc* dc = FindDc(hdc);
  return dc ? dc->owner : nullptr;
}

// Reading also resets, so each drawn area is handed out once.
RECT TakeDrawnRect(HDC hdc) {
  Dc* dc = FindDc(hdc);
  if (!dc) return {};
  const RECT r = dc->drawn;
  dc->drawn = {};
  return r;
}

HDC CreateScreenDC() { return HandleOf<HDC>(Register(NewContext(Dc::Target::Screen))); }

}  // namespace z::gdi
