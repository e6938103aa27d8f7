// Stock objects, selection, deletion and descriptions of objects.
#include "platform/gdi/objects.h"

#include <cstring>

#include "platform/gdi/dc_object.h"
#include "platform/gdi/icon_object.h"
#include "platform/gdi/shapes.h"
#include "platform/gdi/stock.h"

using namespace z::gdi;

HGDIOBJ GetStockObject(int index) { return StockObject(index); }

namespace {

// Only memory contexts take a bitmap, and a bitmap that isn't stock can be in one context at a
// time. A refusal returns null and changes nothing.
HGDIOBJ SelectBitmap(Dc* dc, HDC hdc, Bitmap* bitmap) {
  if (dc->target != Dc::Target::Memory) return nullptr;
  if (!bitmap->stock && bitmap->selectedInto && bitmap->selectedInto != hdc) return nullptr;
  HGDIOBJ previous = dc->state.bitmap;
  // The old bitmap is released before the new one is marked. When the same bitmap is selected
  // again, the reverse order would leave it unmarked, and DeleteObject would then accept it while
  // in use.
  if (Bitmap* old = dc->SelectedBitmap(); old && old->selectedInto == hdc) old->selectedInto = nullptr;
  if (!bitmap->stock) bitmap->selectedInto = hdc;
  dc->state.bitmap = bitmap;
  return previous;
}

HGDIOBJ Swap(HGDIOBJ& slot, HGDIOBJ object) {
  HGDIOBJ previous = slot;
  slot = object;
  return previous;
}

// A null buffer asks for the size needed. Otherwise the record is cut to the room given and the
// bytes copied are returned: a 92-byte LOGFONTW with room for 28 yields just the fields before the
// face name. Negative room counts as 0.
int Describe(const void* record, std::size_t size, int room, LPVOID buffer) {
  if (!buffer) return static_cast<int>(size);
  const std::size_t n = room < static_cast<int>(size) ? static_cast<std::size_t>(room < 0 ? 0 : room) : size;
  std::memcpy(buffer, record, n);
  return static_cast<int>(n);
}

BITMAP DescribeBitmap(const Bitmap& b) {
  // The pixel address is given out only for DIB sections; for other bitmaps it is null.
  return {0, b.width, b.height, b.stride, 1, b.header.biBitCount, b.isDibSection ? b.pixels : nullptr};
}

int DescribeBitmap(const Bitmap& b, int size, LPVOID buffer) {
  // The larger record needs a DIB section and a size that holds all of it. A size query with size
  // 0 therefore gets the size of BITMAP, even for a DIB section.
  if (b.isDibSection && size >= static_cast<int>(sizeof(DIBSECTION))) {
    DIBSECTION ds{};
    ds.dsBm = DescribeBitmap(b);
    ds.dsBmih = b.header;
    for (int i = 0; i < 3; ++i) ds.dsBitfields[i] = b.masks[i];
    return Describe(&ds, sizeof ds, size, buffer);
  }
  const BITMAP bm = DescribeBitmap(b);
  return Describe(&bm, sizeof bm, size, buffer);
}

}  // namespace

// Returns the handle that was selected before, so the caller can put it back. Both handles are
// checked before the state changes, and contexts and icons can't be selected.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  Dc* dc = FindDc(hdc);
  GdiObject* o = Find(object);
  if (!dc || !o) return nullptr;
  switch (o->kind) {
    case ObjectKind::Bitmap: return SelectBitmap(dc, hdc, static_cast<Bitmap*>(o));
    case ObjectKind::Brush: return Swap(dc->state.brush, object);
    case ObjectKind::Pen: return Swap(dc->state.pen, object);
    case ObjectKind::Font: return Swap(dc->state.font, object);
    default: return nullptr;
  }
}

// Contexts and icons are refused here; DestroyIcon handles the latter.
BOOL DeleteObject(HGDIOBJ object) {
  GdiObject* o = Find(object);
  if (!o || o->kind == ObjectKind::Dc || o->kind == ObjectKind::Icon) return FALSE;
  // Stock objects report success but stay alive, as the whole process shares them.
  if (o->stock) return TRUE;
  // A selected bitmap must first be replaced in its context, which clears selectedInto.
  if (o->kind == ObjectKind::Bitmap && static_cast<Bitmap*>(o)->selectedInto) return FALSE;
  // Contexts that still name a deleted pen, brush or font fall back to the stock ones.
  Destroy(o);
  return TRUE;
}

int GetObjectW(HGDIOBJ object, int size, LPVOID buffer) {
  GdiObject* o = Find(object);
  if (!o) return 0;
  switch (o->kind) {
    case ObjectKind::Bitmap: return DescribeBitmap(*static_cast<Bitmap*>(o), size, buffer);
    case ObjectKind::Font: return Describe(&static_cast<Font*>(o)->description, sizeof(LOGFONTW), size, buffer);
    case ObjectKind::Pen: {
      const Pen* p = static_cast<Pen*>(o);
      // LOGPEN holds its width as a point, of which only x is used.
      const LOGPEN lp{static_cast<UINT>(p->style), {p->width, 0}, p->color};
      return Describe(&lp, sizeof lp, size, buffer);
    }
    case ObjectKind::Brush: {
      const Brush* b = static_cast<Brush*>(o);
      // A null brush is told apart by its style; the hatch is 0 in both cases.
      const LOGBRUSH lb{b->null ? BS_NULL : BS_SOLID, b->color, 0};
      return Describe(&lb, sizeof lb, size, buffer);
    }
    default: return 0;
  }
}

DWORD GetObjectType(HGDIOBJ object) {
  GdiObject* o = Find(object);
  if (!o) return 0;
  switch (o->kind) {
    case ObjectKind::Bitmap: return OBJ_BITMAP;
    case ObjectKind::Brush: return OBJ_BRUSH;
    case ObjectKind::Pen: return OBJ_PEN;
    case ObjectKind::Font: return OBJ_FONT;
    // Contexts share one kind, so the target decides between the two type codes.
    case ObjectKind::Dc: return static_cast<Dc*>(o)->target == Dc::Target::Memory ? OBJ_MEMDC : OBJ_DC;
    default: return 0;
  }
}

// Reads the same slots that SelectObject fills, without changing the selection; an unknown type
// gives null.
HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  Dc* dc = FindDc(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_BITMAP: return dc->state.bitmap;
    case OBJ_BRUSH: return dc->state.brush;
    case OBJ_PEN: return dc->state.pen;
    case OBJ_FONT: return dc->state.font;
    default: return nullptr;
  }
}
