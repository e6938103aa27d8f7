// The objects behind GDI handles. A handle is the object's address; every
// call checks it against the table of live objects before use.
#pragma once

#include "platform/kernel/types.h"

namespace z::gdi {

enum class ObjectKind { Bitmap, Brush, Pen, Font, Dc, Icon };

struct GdiObject {
  explicit GdiObject(ObjectKind k) : kind(k) {}
  virtual ~GdiObject() = default;
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  const ObjectKind kind;
  bool stock = false;  // shared for the whole process, never deleted
};

// Adds a new object to the table and returns it; takes ownership.
GdiObject* Register(GdiObject* object);
// Removes it from the table and deletes it.
void Destroy(GdiObject* object);
// The live object of that kind behind a handle, or null (last error set).
GdiObject* Find(const void* handle);

template <typename T>
T* FindAs(const void* handle) {
  GdiObject* o = Find(handle);
  return o && o->kind == T::kKind ? static_cast<T*>(o) : nullptr;
}

template <typename Handle>
Handle HandleOf(GdiObject* object) {
  return reinterpret_cast<Handle>(object);
}

}  // namespace z::gdi
