// Internal to the internet layer: the objects behind HINTERNET handles. A
// handle is a number that is never reused; an object lives while its handle
// is open or another object (a URL of its session) still holds it.
#pragma once

#include <memory>

#include "platform/internet/internet.h"

namespace z::internet {

enum class ObjectKind { Session, Url, Connection, Search };

class InternetObject {
 public:
  explicit InternetObject(ObjectKind kind) : kind_(kind) {}
  virtual ~InternetObject() = default;
  InternetObject(const InternetObject&) = delete;
  InternetObject& operator=(const InternetObject&) = delete;

  ObjectKind Kind() const { return kind_; }

 private:
  ObjectKind kind_;
};

HINTERNET AddHandle(std::shared_ptr<InternetObject> object);
// False (ERROR_INVALID_HANDLE) when the handle is not open.
bool RemoveHandle(HINTERNET handle);
// The object of a handle, or null with ERROR_INVALID_HANDLE (unknown handle)
// or ERROR_INTERNET_INCORRECT_HANDLE_TYPE (another kind).
std::shared_ptr<InternetObject> FindHandle(HINTERNET handle, ObjectKind kind);

template <class T>
std::shared_ptr<T> FindHandleOf(HINTERNET handle, ObjectKind kind) {
  return std::static_pointer_cast<T>(FindHandle(handle, kind));
}

}  // namespace z::internet
