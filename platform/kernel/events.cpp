/*
 * Implements events, named or not, on top of Waitable. Creating or opening a name looks it up in a
 * map of weak pointers, so users of one name in the process share one Event for as long as
 * something owns it. SetEvent and ResetEvent change the state under WaitLock; setting a named
 * event also tells the other processes, where SetByPeer sets the local event without sending the
 * name on.
 */
#include "platform/kernel/errors.h"
#include "platform/kernel/event_peers.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/waitable.h"

#include <map>
#include <mutex>
#include <string>

namespace z::kernel {
namespace {

class Event;

// Named events of the process. An entry lives while its event does.
struct EventNames {
  std::mutex lock;
  std::map<std::u16string, std::weak_ptr<Event>> events;
};

EventNames& Names() {
  static EventNames* names = new EventNames;
  return *names;
}

class Event : public Waitable {
 public:
  Event(bool manualReset, std::u16string name)
      : Waitable(ObjectKind::Event), manualReset_(manualReset), name_(std::move(name)) {}

  ~Event() override {
    if (name_.empty()) return;
    EventNames& names = Names();
    std::lock_guard guard(names.lock);
    auto it = names.events.find(name_);
    // Once the last owner is gone, CreateEventW can store a new event under this name before the
    // destructor gets the lock. The entry is therefore erased only if it has expired.
    if (it != names.events.end() && it->second.expired()) names.events.erase(it);
  }

  void ConsumeLocked() override {
    if (!manualReset_) SetSignaledLocked(false);
  }

  const std::u16string& Name() const { return name_; }

 private:
  bool manualReset_;
  std::u16string name_;
};

// The caller must hold names.lock. An entry whose event is being destroyed gives null, just like a
// missing one.
std::shared_ptr<Event> FindNamed(EventNames& names, const std::u16string& name) {
  auto it = names.events.find(name);
  return it == names.events.end() ? nullptr : it->second.lock();
}

bool ChangeEvent(HANDLE handle, bool signaled) {
  auto event = FindHandleOf<Event>(handle, ObjectKind::Event);
  if (!event) return false;
  {
    std::lock_guard guard(WaitLock());
    event->SetSignaledLocked(signaled);
  }
  // Sent after WaitLock is released, so the socket work does not hold up waiting threads.
  if (signaled && !event->Name().empty()) TellPeersEventSet(event->Name());
  return true;
}

// Another process of the user set an event of this name.
void SetByPeer(const std::u16string& name) {
  // Declared outside the block so that it is released after names.lock: if this is the last
  // reference, ~Event takes that lock itself.
  std::shared_ptr<Event> event;
  {
    EventNames& names = Names();
    std::lock_guard guard(names.lock);
    event = FindNamed(names, name);
  }
  if (!event) return;
  std::lock_guard guard(WaitLock());
  event->SetSignaledLocked(true);
}

}  // namespace
}  // namespace z::kernel

using namespace z::kernel;

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name) {
  std::shared_ptr<Event> event;  // outlives the names lock: its destructor takes it
  std::u16string key = name ? std::u16string(name) : std::u16string();
  bool existed = false;
  {
    EventNames& names = Names();
    std::lock_guard guard(names.lock);
    if (!key.empty()) event = FindNamed(names, key);
    existed = event != nullptr;
    if (!event) {
      event = std::make_shared<Event>(manualReset != FALSE, key);
      if (!key.empty()) names.events[key] = event;
    }
  }
  if (!key.empty()) ListenForPeerEvents(SetByPeer);
  // An event that already existed keeps its state, and initialState is ignored.
  if (!existed && initialState) {
    std::lock_guard guard(WaitLock());
    event->SetSignaledLocked(true);
  }
  HANDLE handle = AddHandle(event);
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

HANDLE OpenEventW(DWORD, BOOL, LPCWSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::shared_ptr<Event> event;
  {
    EventNames& names = Names();
    std::lock_guard guard(names.lock);
    event = FindNamed(names, name);
  }
  if (!event) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return AddHandle(event);
}

BOOL SetEvent(HANDLE event) { return ChangeEvent(event, true); }
BOOL ResetEvent(HANDLE event) { return ChangeEvent(event, false); }
