// The event reader: a thread that takes the X events of our windows and
// hands them to the window manager's sink as display events.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <set>
#include <thread>
#include <vector>

#include "platform/display/x11/x11_atoms.h"
#include "platform/display/x11/x11_display.h"
#include "platform/display/x11/x11_keyboard.h"
#include "platform/display/x11/x11_state.h"
#include "platform/display/x11/x11_windows.h"

namespace z::display::x11 {

namespace {

// Events other threads' requests have already read from the connection are
// noticed at the latest after this long.
constexpr int kPollMs = 50;

// What the reader thread shares with its callers. Run collects translated events into a batch and
// Deliver passes them to the sink; SetEventSink starts the thread and StopEvents ends it. The lock
// guards sink and thread, while stop is atomic so that Run can test it without locking. keysDown
// needs no lock: the reader thread uses it, and StopEvents clears it only after the join.
struct Reader {
  std::mutex lock;
  EventSink sink = nullptr;
  std::thread* thread = nullptr;  // never destroyed: it may outlive static destructors
  std::atomic<bool> stop{false};
  int wake[2] = {-1, -1};
  std::set<unsigned> keysDown;  // for telling autorepeat from new presses
};

Reader& State() {
  static auto* reader = new Reader;
  return *reader;
}

bool IsOurs(Window w, OwnWindow* copy = nullptr) {
  std::lock_guard<std::mutex> hold(StateLock());
  auto it = OwnWindows().find(w);
  if (it == OwnWindows().end()) return false;
  if (copy) *copy = it->second;
  return true;
}

Event Make(EventKind kind, Window w) {
  Event e;
  e.kind = kind;
  e.window = w;
  return e;
}

// Where the host put the client area; a window manager's frame moves it.
void Configured(const XConfigureEvent& c, std::vector<Event>& out) {
  Display* d = Connection();
  int x = c.x, y = c.y;
  Window child = 0;
  // A real event gives the position relative to the parent, which may be a frame; a sent one
  // already carries root coordinates. With a frame at 100,100 and the client at 4,24 inside it,
  // the translation yields 104,124.
  if (!c.send_event) XTranslateCoordinates(d, c.window, Root(), 0, 0, &x, &y, &child);
  const RECT bounds{x, y, x + c.width, y + c.height};
  {
    std::lock_guard<std::mutex> hold(StateLock());
    auto it = OwnWindows().find(c.window);
    if (it == OwnWindows().end()) return;
    RECT& known = it->second.bounds;
    if (known.left == bounds.left && known.top == bounds.top && known.right == bounds.right &&
        known.bottom == bounds.bottom) {
      return;  // what we asked for
    }
    known = bounds;
  }
  Event e = Make(EventKind::Configure, c.window);
  e.area = bounds;
  out.push_back(e);
}

void Mapped(Window w, bool mapped) {
  bool focus = false;
  {
    std::lock_guard<std::mutex> hold(StateLock());
    auto it = OwnWindows().find(w);
    if (it == OwnWindows().end()) return;
    it->second.mapped = mapped;
    focus = mapped && it->second.focusOnMap;
    // The request counts once: this map uses it up, and an unmap cancels it.
    it->second.focusOnMap = false;
  }
  if (!focus) return;
  // X refuses focus for a window that is not viewable, and this one may be unmapped or destroyed
  // again by now.
  ErrorTrap trap;
  XRaiseWindow(Connection(), w);
  XSetInputFocus(Connection(), w, RevertToParent, CurrentTime);
  trap.Errors();
}

void Pointer(const XEvent& x, std::vector<Event>& out) {
  if (x.type == MotionNotify) {
    Event e = Make(EventKind::MouseMove, x.xmotion.window);
    e.x = x.xmotion.x;
    e.y = x.xmotion.y;
    out.push_back(e);
    return;
  }
  const XButtonEvent& b = x.xbutton;
  const bool press = x.type == ButtonPress;
  Event e = Make(press ? EventKind::ButtonDown : EventKind::ButtonUp, b.window);
  e.x = b.x;
  e.y = b.y;
  e.modifiers = ((b.state & ShiftMask) ? kModShift : 0) | ((b.state & ControlMask) ? kModControl : 0);
  if (b.button == Button4 || b.button == Button5) {
    // X reports a wheel notch as a press and a release of button 4 or 5. Only the press counts, so
    // one notch up gives a single event with delta 1.
    if (!press) return;
    e.kind = EventKind::Wheel;
    e.delta = b.button == Button4 ? 1 : -1;
  } else if (b.button >= Button1 && b.button <= Button3) {
    e.button = b.button == Button1 ? 1 : b.button == Button2 ? 2 : 3;
  } else {
    return;
  }
  out.push_back(e);
}

void Key(XEvent& x, std::vector<Event>& out) {
  const bool press = x.type == KeyPress;
  Event e = Make(press ? EventKind::KeyDown : EventKind::KeyUp, x.xkey.window);
  TranslateKey(&x.xkey, &e);
  auto& down = State().keysDown;
  // Tested before the insert below, or each press would look like a repeat. Press, press, release
  // of one key gives repeat false, then true, and the release forgets the key.
  e.repeat = press && down.count(x.xkey.keycode) > 0;
  if (press) {
    down.insert(x.xkey.keycode);
  } else {
    down.erase(x.xkey.keycode);
  }
  out.push_back(e);
}

void Focus(const XFocusChangeEvent& f, std::vector<Event>& out) {
  // Focus changes caused by a keyboard grab starting or ending are skipped, so a passing grab does
  // not look like a deactivation.
  if (f.mode != NotifyNormal && f.mode != NotifyWhileGrabbed) return;
  if (f.detail == NotifyPointer || f.detail == NotifyInferior) return;
  out.push_back(Make(f.type == FocusIn ? EventKind::Activated : EventKind::Deactivated, f.window));
}

void Translate(XEvent& x, std::vector<Event>& out) {
  // The state lock is released again here, so a window can still disappear before its handler
  // runs; Configured and Mapped therefore look it up once more.
  if (!IsOurs(x.xany.window)) return;
  switch (x.type) {
    case Expose: {
      Event e = Make(EventKind::Exposed, x.xexpose.window);
      e.area = RECT{x.xexpose.x, x.xexpose.y, x.xexpose.x + x.xexpose.width, x.xexpose.y + x.xexpose.height};
      out.push_back(e);
      break;
    }
    case ConfigureNotify: Configured(x.xconfigure, out); break;
    case MapNotify: Mapped(x.xmap.window, true); break;
    case UnmapNotify: Mapped(x.xunmap.window, false); break;
    case ClientMessage: {
      const Atoms& a = GetAtoms();
      // This is only a request to close: it is passed on, and the window stays until someone
      // destroys it.
      if (x.xclient.message_type == a.wmProtocols && static_cast<Atom>(x.xclient.data.l[0]) == a.wmDeleteWindow) {
        out.push_back(Make(EventKind::Close, x.xclient.window));
      }
      break;
    }
    case FocusIn:
    case FocusOut: Focus(x.xfocus, out); break;
    case MotionNotify:
    case ButtonPress:
    case ButtonRelease: Pointer(x, out); break;
    case KeyPress:
    case KeyRelease: Key(x, out); break;
    default: break;
  }
}

// Copies the sink under the lock but calls it without, so a sink may call SetEventSink without
// deadlocking. Without a sink the batch is dropped.
void Deliver(const std::vector<Event>& events) {
  EventSink sink;
  {
    std::lock_guard<std::mutex> hold(State().lock);
    sink = State().sink;
  }
  if (!sink) return;
  for (const Event& e : events) sink(e);
}

void Run(Display* d) {
  Reader& r = State();
  const int fd = ConnectionNumber(d);
  while (!r.stop) {
    std::vector<Event> batch;
    while (!r.stop && XPending(d)) {
      XEvent x;
      XNextEvent(d, &x);
      Translate(x, batch);
    }
    Deliver(batch);
    // Requests made by the sink may have pulled further events into Xlib's queue, where poll on
    // the socket cannot see them, so XPending is asked again before sleeping.
    if (!batch.empty()) continue;
    pollfd fds[2] = {{fd, POLLIN, 0}, {r.wake[0], POLLIN, 0}};
    poll(fds, 2, kPollMs);
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) break;  // the server is gone
    if (fds[1].revents & POLLIN) {
      char drain[64];
      // The pipe is non-blocking, so the loop ends once it is empty.
      while (read(r.wake[0], drain, sizeof drain) > 0) {
      }
    }
  }
}

}  // namespace

void SetEventSink(EventSink sink) {
  Reader& r = State();
  std::lock_guard<std::mutex> hold(r.lock);
  r.sink = sink;
  Display* d = Connection();
  // With a reader already running, only the sink changes. Without a connection the sink is kept,
  // but no thread starts until a later call.
  if (r.thread || !d) return;
  if (r.wake[0] < 0 && pipe2(r.wake, O_NONBLOCK | O_CLOEXEC) != 0) return;
  // Without this, a held key would send release and press pairs, and Key could not tell repeats
  // from new presses.
  XkbSetDetectableAutoRepeat(d, True, nullptr);
  r.stop = false;
  r.thread = new std::thread(Run, d);
  // The reader ends before the process does, so the server going away at
  // exit (a test's Xvfb) does not reach it.
  static const bool atExit = (std::atexit(StopEvents), true);
  (void)atExit;
}

void WakeEventReader() {
  Reader& r = State();
  if (r.wake[1] >= 0) {
    const char one = 1;
    // A failed write to a full pipe does no harm, since the bytes already waiting wake the reader.
    [[maybe_unused]] ssize_t n = write(r.wake[1], &one, 1);
  }
}

void StopEvents() {
  Reader& r = State();
  std::thread* thread = nullptr;
  {
    std::lock_guard<std::mutex> hold(r.lock);
    thread = r.thread;
    // Taking the pointer under the lock lets only one caller join the thread. The join itself
    // happens unlocked, because Deliver needs the same lock to finish.
    r.thread = nullptr;
  }
  if (!thread) return;
  // Set before the wake-up, so the reader sees it when poll returns.
  r.stop = true;
  WakeEventReader();
  thread->join();
  delete thread;
  r.keysDown.clear();
}

}  // namespace z::display::x11
