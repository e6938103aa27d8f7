// The platform's cursors. Each is a record whose address is its handle; the
// display shows the matching host cursor over our windows.
#include <atomic>
#include <mutex>

#include "platform/kernel/errors.h"
#include "platform/user/cursors.h"
#include "platform/user/wm.h"

namespace z::user {

namespace {

struct CursorRecord {
  WORD id;
  z::display::PointerShape shape;
};

const CursorRecord kCursors[] = {
    {32512, z::display::PointerShape::Arrow},   {32513, z::display::PointerShape::IBeam},
    {32514, z::display::PointerShape::Wait},    {32515, z::display::PointerShape::Cross},
    {32516, z::display::PointerShape::UpArrow}, {32646, z::display::PointerShape::SizeAll},
    {32648, z::display::PointerShape::No},      {32649, z::display::PointerShape::Hand},
    {32650, z::display::PointerShape::AppStarting}, {32651, z::display::PointerShape::Help},
};

HCURSOR HandleOf(const CursorRecord& r) { return reinterpret_cast<HCURSOR>(const_cast<CursorRecord*>(&r)); }

const CursorRecord* RecordOf(HCURSOR cursor) {
  for (const CursorRecord& r : kCursors) {
    if (HandleOf(r) == cursor) return &r;
  }
  return nullptr;
}

std::mutex cursorLock;
HCURSOR current = HandleOf(kCursors[0]);
std::atomic<int> showCount{0};

}  // namespace

}  // namespace z::user

using namespace z::user;

HCURSOR LoadCursorW(HINSTANCE, LPCWSTR name) {
  if (IS_INTRESOURCE(name)) {
    const WORD id = static_cast<WORD>(reinterpret_cast<UINT_PTR>(name));
    for (const CursorRecord& r : kCursors) {
      if (r.id == id) return HandleOf(r);
    }
  }
  // Cursor resources of modules are not kept on this platform.
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
  // No cursor (or an unknown handle) shows the arrow: the pointer never vanishes.
  const CursorRecord* record = RecordOf(cursor);
  if (!record) record = &kCursors[0];
  HCURSOR previous;
  {
    std::lock_guard<std::mutex> hold(cursorLock);
    previous = current;
    current = HandleOf(*record);
    if (previous == current) return previous;
  }
  const z::display::Driver& driver = Display();
  if (driver.SetNativeCursor) driver.SetNativeCursor(record->shape);
  return previous;
}

HCURSOR GetCursor() {
  std::lock_guard<std::mutex> hold(cursorLock);
  return current;
}

int ShowCursor(BOOL show) { return show ? ++showCount : --showCount; }
