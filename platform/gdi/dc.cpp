// Creating and deleting contexts, saved states, capabilities, origin and clip.
#include "platform/gdi/dc.h"

#include "platform/gdi/dc_object.h"
#include "platform/gdi/screen_metrics.h"

using namespace z::gdi;

HDC CreateCompatibleDC(HDC hdc) {
  // The given context is merely checked for existence; none of its settings reach the new one.
  if (hdc && !FindDc(hdc)) return nullptr;
  return HandleOf<HDC>(Register(NewMemoryContext()));
}

BOOL DeleteDC(HDC hdc) {
  Dc* dc = FindDc(hdc);
  if (!dc) return FALSE;
  // Releases the bitmap first. Otherwise it would still name this context as its holder, and
  // RestoreDC on another context would refuse to take it back.
  if (Bitmap* b = dc->SelectedBitmap(); b && b->selectedInto == hdc) b->selectedInto = nullptr;
  Destroy(dc);
  return TRUE;
}

int SaveDC(HDC hdc) {
  Dc* dc = FindDc(hdc);
  if (!dc) return 0;
  dc->saved.push_back(dc->state);
  // Levels count from 1, so the first save returns 1.
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int saved) {
  Dc* dc = FindDc(hdc);
  if (!dc) return FALSE;
  const int depth = static_cast<int>(dc->saved.size());
  // Negative levels count back from the newest. With three saved states, -1 means 3 and -3 means
  // 1, while -4 gives 0 and is rejected.
  const int level = saved < 0 ? depth + 1 + saved : saved;
  if (level < 1 || level > depth) return FALSE;
  // Copied out before the resize destroys it. The newer levels go too: restoring level 2 of 3
  // leaves one saved state.
  DcState state = dc->saved[level - 1];
  dc->saved.resize(level - 1);
  // The bitmap of the saved state comes back only while it is free to.
  Bitmap* now = dc->SelectedBitmap();
  // Looked up again through its handle, because the bitmap may have been deleted since the save.
  Bitmap* then = dc->target == Dc::Target::Memory ? FindAs<Bitmap>(state.bitmap) : nullptr;
  if (then != now) {
    // Stock bitmaps can be in several contexts at once, so they are accepted regardless of
    // selectedInto and are not marked as taken.
    if (then && (then->selectedInto == nullptr || then->stock)) {
      if (now && now->selectedInto == hdc) now->selectedInto = nullptr;
      if (!then->stock) then->selectedInto = hdc;
    } else {
      // The saved bitmap is gone or held elsewhere, so the current one stays selected while the
      // rest of the state is restored.
      state.bitmap = dc->state.bitmap;
    }
  }
  dc->state = state;
  return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
  Dc* dc = FindDc(hdc);
  if (!dc) return 0;
  const ScreenMetrics screen = CurrentScreen();
  int bits = screen.bitsPerPixel, width = screen.width, height = screen.height;
  if (const Bitmap* b = dc->SelectedBitmap()) {
    bits = b->header.biBitCount;
    width = b->width;
    height = b->height;
  } else if (dc->target == Dc::Target::Window) {
    bits = z::display::BytesPerPixel(dc->window.pixels.layout) * 8;
  }
  switch (index) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES: return width;
    case VERTRES: return height;
    // Pixels to millimetres in integers, 25.4 to the inch: 1920 pixels at 96 dpi give 487680 / 960
    // = 508. The dpi must not be zero.
    case HORZSIZE: return width * 254 / (screen.dpi * 10);
    case VERTSIZE: return height * 254 / (screen.dpi * 10);
    case BITSPIXEL: return bits;
    case PLANES: return 1;
    // A depth of 8 gives 256 colours; deeper formats report -1.
    case NUMCOLORS: return bits <= 8 ? 1 << bits : -1;
    case RASTERCAPS: return RC_BITBLT | RC_DI_BITMAP | RC_STRETCHBLT;
    case LOGPIXELSX:
    case LOGPIXELSY: return screen.dpi;
    default: return 0;
  }
}

BOOL GetViewportOrgEx(HDC hdc, LPPOINT origin) {
  Dc* dc = FindDc(hdc);
  if (!dc || !origin) return FALSE;
  *origin = dc->state.viewport;
  return TRUE;
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
  Dc* dc = FindDc(hdc);
  if (!dc) return FALSE;
  // Stored before the change, so the caller can put the old origin back later.
  if (previous) *previous = dc->state.viewport;
  dc->state.viewport = {x, y};
  return TRUE;
}

BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT previous) {
  Dc* dc = FindDc(hdc);
  if (!dc) return FALSE;
  if (previous) *previous = dc->state.viewport;
  dc->state.viewport.x += dx;
  dc->state.viewport.y += dy;
  return TRUE;
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  Dc* dc = FindDc(hdc);
  if (!dc) return ERROR;
  const POINT v = dc->state.viewport;
  // The clip is kept with the viewport origin already added, so moving the origin afterwards does
  // not move the clip.
  const RECT r = Normalized(left + v.x, top + v.y, right + v.x, bottom + v.y);
  // The first call sets the clip and later ones can just shrink it. To widen it again, restore a
  // state saved earlier.
  dc->state.clip = dc->state.clipped ? Intersect(dc->state.clip, r) : r;
  dc->state.clipped = true;
  return IsEmpty(dc->state.clip) ? NULLREGION : SIMPLEREGION;
}

int GetClipBox(HDC hdc, LPRECT rect) {
  Dc* dc = FindDc(hdc);
  Canvas canvas;
  if (!dc || !rect) return ERROR;
  if (!dc->GetCanvas(&canvas)) {
    const ScreenMetrics screen = CurrentScreen();
    canvas.clip = {0, 0, screen.width, screen.height};
  }
  // Takes the origin off again, so the box comes back in logical coordinates: a clip of 10 to 60
  // with an origin of 10 is reported as 0 to 50.
  const POINT shift{canvas.base.x + canvas.viewport.x, canvas.base.y + canvas.viewport.y};
  *rect = {canvas.clip.left - shift.x, canvas.clip.top - shift.y, canvas.clip.right - shift.x,
           canvas.clip.bottom - shift.y};
  // An empty box is reported as all zeros, not as leftover edges.
  if (IsEmpty(*rect)) {
    *rect = {};
    return NULLREGION;
  }
  return SIMPLEREGION;
}
