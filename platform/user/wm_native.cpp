// Top-level windows on the display: their native windows and backing stores.
#include <algorithm>

#include "platform/gdi/icon_pictures.h"
#include "platform/gdi/surface.h"
#include "platform/user/dialogs.h"
#include "platform/user/rect.h"
#include "platform/user/wm_classes.h"
#include "platform/user/wm_native.h"

namespace z::user {

namespace {

// White; fills the part of a resized store that earlier pixels do not cover.
constexpr DWORD kFreshStoreColor = 0x00FFFFFF;

// A description with the strings it points at.
struct Described {
  std::string title;
  std::string className;
  // Its title and className point into the two strings above, so it is usable while those live
  // unchanged.
  z::display::NativeWindowDesc desc;
};

Described Describe(const Window* w, const std::u16string& title) {
  Described d;
  d.title = Utf8(title);
  d.className = Utf8(w->cls->name);
  d.desc.bounds = w->rect;
  d.desc.title = d.title.c_str();
  d.desc.className = d.className.c_str();
  // An owner that Find does not know leaves the default in place.
  if (Window* owner = Find(w->owner)) d.desc.owner = owner->native;
  d.desc.topmost = (w->exStyle & WS_EX_TOPMOST) != 0;
  d.desc.toolWindow = (w->exStyle & WS_EX_TOOLWINDOW) != 0;
  // Needs all three: popup style, no caption bits, tool window. WS_CAPTION is made of WS_BORDER
  // and WS_DLGFRAME, so a popup with a plain border does not count either.
  d.desc.popup = (w->style & WS_POPUP) && !(w->style & WS_CAPTION) && (w->exStyle & WS_EX_TOOLWINDOW);
  d.desc.undecorated = (w->style & WS_POPUP) && !(w->style & (WS_CAPTION | WS_THICKFRAME));
  d.desc.dialog = w->cls->atom == kDialogClassAtom || w->cls->wc.lpfnWndProc == &DefDlgProcW ||
                  (w->exStyle & WS_EX_DLGMODALFRAME) != 0;
  return d;
}

// The icons given with WM_SETICON (big first), else the class's, else the
// program's own, which is what a desktop shows for a window that names none.
std::vector<z::display::IconImage> IconPicturesOf(const Window* w) {
  std::vector<z::display::IconImage> pictures;
  // Pictures are kept one per size and the first wins: when both icons hold a 32x32 picture, the
  // one from the big icon stays.
  for (HICON icon : {w->icons[1], w->icons[0]}) {
    for (z::display::IconImage& p : z::gdi::IconPictures(icon)) {
      const bool known = std::any_of(pictures.begin(), pictures.end(), [&](const z::display::IconImage& q) {
        return q.width == p.width && q.height == p.height;
      });
      if (!known) pictures.push_back(std::move(p));
    }
  }
  if (pictures.empty()) pictures = z::gdi::IconPictures(w->cls->wc.hIcon);
  if (pictures.empty()) pictures = z::gdi::ProgramIconPictures();
  return pictures;
}

}  // namespace

// The store has to exist before ResizeStore, which dereferences it, and the native window before
// UpdateNativeIcon, which returns early without one. A null title becomes an empty one.
void CreateNativeFor(Window* w, LPCWSTR title) {
  w->store = std::make_unique<BackingStore>();
  ResizeStore(w);
  const Described d = Describe(w, title ? std::u16string(title) : std::u16string());
  w->native = Display().CreateNativeWindow(d.desc);
  UpdateNativeIcon(w);
}

void UpdateNativeIcon(Window* w) {
  if (!w->native) return;
  const std::vector<z::display::IconImage> pictures = IconPicturesOf(w);
  Display().SetNativeWindowIcon(w->native, pictures.data(), static_cast<int>(pictures.size()));
}

void ConfigureNative(Window* w, bool raise) {
  if (!w->native) return;
  Described d = Describe(w, w->text);
  d.desc.raise = raise;
  Display().ConfigureNativeWindow(w->native, d.desc);
}

void ResizeStore(Window* w) {
  BackingStore& s = *w->store;
  // At least one pixel each way, so a window of zero size still has a buffer.
  const int width = std::max(1, w->Width()), height = std::max(1, w->Height());
  if (width == s.width && height == s.height) return;
  std::vector<DWORD> pixels(static_cast<std::size_t>(width) * height, kFreshStoreColor);
  // Rows are copied one by one because their length changes: going from 100 to 120 pixels wide,
  // row 2 moves from offset 200 to 240 and its last 20 pixels stay white.
  for (int y = 0; y < std::min(height, s.height); ++y) {
    std::copy_n(s.pixels.begin() + static_cast<std::ptrdiff_t>(y) * s.width, std::min(width, s.width),
                pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
  }
  s.pixels.swap(pixels);
  s.width = width;
  s.height = height;
  s.dirty = RECT{0, 0, width, height};
  // Open DCs still aim at the old pixels, which are freed when this function returns, so each one
  // with a living owner is pointed at the new buffer first.
  for (HDC dc : s.liveDCs) {
    Window* owner = Find(z::gdi::SurfaceDCOwner(dc));
    if (!owner) continue;
    z::gdi::RetargetSurfaceDC(dc, z::gdi::SurfaceTarget{s.Buffer(), OriginInTopLevel(owner), VisibleInTopLevel(owner)});
  }
}

// Keeps one bounding box, not a list: (0,0,10,10) and (50,50,60,60) become (0,0,60,60).
void MarkDirty(Window* top, const RECT& area) {
  if (!top->store || IsRectEmpty(&area)) return;
  RECT& dirty = top->store->dirty;
  if (IsRectEmpty(&dirty)) {
    dirty = area;
  } else {
    UnionRect(&dirty, &dirty, &area);
  }
}

void PresentDirty(Window* top) {
  if (!top->store || !top->native) return;
  BackingStore& s = *top->store;
  RECT dirty = s.dirty;
  const RECT all{0, 0, s.width, s.height};
  // Cleared before clipping, so an area wholly outside the store is forgotten too. While there is
  // no native window the early return leaves the area to accumulate.
  s.dirty = RECT{};
  if (!IntersectRect(&dirty, &dirty, &all)) return;
  Display().PresentNativeWindow(top->native, s.Buffer(), dirty);
}

void DestroyNativeOf(Window* w) {
  if (!w->native) return;
  Display().DestroyNativeWindow(w->native);
  // With the handle zeroed, a second call and later configure, icon or present calls do nothing.
  w->native = 0;
}

}  // namespace z::user
