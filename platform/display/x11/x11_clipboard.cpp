// Offering data on the CLIPBOARD selection, as clipboard tools do: a child
// process with its own connection owns the selection and answers requests
// (TARGETS and each offered type; large data in INCR steps) until another
// program takes the clipboard. The caller returns once the offer stands.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/display/x11/x11_display.h"
#include "platform/display/x11/x11_windows.h"

namespace z::display::x11 {

namespace {

constexpr int kServeLimitSeconds = 24 * 3600;  // an offer nobody takes still ends

struct Offer {
  Atom type;
  std::vector<unsigned char> data;
};

// A large answer in progress: what is left to send to a requestor's property.
struct Transfer {
  const Offer* offer;
  std::size_t sent;
};

struct Server {
  Display* d;
  Window owner;
  Atom clipboard, targets, incr;
  std::vector<Offer> offers;
  std::size_t chunk;  // the largest piece one property change carries
  std::map<std::pair<Window, Atom>, Transfer> transfers;
};

void Notify(Server& s, const XSelectionRequestEvent& request, Atom property) {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.property = property;
  reply.xselection.time = request.time;
  XSendEvent(s.d, request.requestor, False, NoEventMask, &reply);
}

// The answer's property: None when the target is not offered.
Atom Answer(Server& s, const XSelectionRequestEvent& request) {
  const Atom property = request.property ? request.property : request.target;
  if (request.target == s.targets) {
    std::vector<Atom> list{s.targets};
    for (const Offer& o : s.offers) list.push_back(o.type);
    XChangeProperty(s.d, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(list.data()), static_cast<int>(list.size()));
    return property;
  }
  auto offer = std::find_if(s.offers.begin(), s.offers.end(), [&](const Offer& o) { return o.type == request.target; });
  if (offer == s.offers.end()) return None;
  if (offer->data.size() <= s.chunk) {
    XChangeProperty(s.d, request.requestor, property, offer->type, 8, PropModeReplace, offer->data.data(),
                    static_cast<int>(offer->data.size()));
    return property;
  }
  const long size = static_cast<long>(offer->data.size());
  XSelectInput(s.d, request.requestor, PropertyChangeMask);
  XChangeProperty(s.d, request.requestor, property, s.incr, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&size), 1);
  s.transfers[{request.requestor, property}] = Transfer{&*offer, 0};
  return property;
}

// The requestor deleted the property: the next piece, or the empty end.
void Continue(Server& s, const XPropertyEvent& event) {
  auto it = s.transfers.find({event.window, event.atom});
  if (event.state != PropertyDelete || it == s.transfers.end()) return;
  Transfer& t = it->second;
  const std::size_t piece = std::min(s.chunk, t.offer->data.size() - t.sent);
  XChangeProperty(s.d, event.window, event.atom, t.offer->type, 8, PropModeReplace, t.offer->data.data() + t.sent,
                  static_cast<int>(piece));
  t.sent += piece;
  if (piece == 0) s.transfers.erase(it);
}

void Serve(Server& s) {
  const int fd = ConnectionNumber(s.d);
  alarm(kServeLimitSeconds);
  for (;;) {
    while (XPending(s.d)) {
      XEvent e;
      XNextEvent(s.d, &e);
      if (e.type == SelectionClear) return;  // another program has the clipboard
      if (e.type == SelectionRequest) Notify(s, e.xselectionrequest, Answer(s, e.xselectionrequest));
      if (e.type == PropertyNotify) Continue(s, e.xproperty);
      XFlush(s.d);
    }
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, -1) < 0) return;
  }
}

// A server time for the ownership, from a property change of our own.
Time ServerTime(Display* d, Window w) {
  XSelectInput(d, w, PropertyChangeMask);
  const Atom stamp = XInternAtom(d, "ZERKO_CLIPBOARD_STAMP", False);
  XChangeProperty(d, w, stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XEvent e;
  do {
    XWindowEvent(d, w, PropertyChangeMask, &e);
  } while (e.xproperty.atom != stamp);
  return e.xproperty.time;
}

// In the child: takes the selection, says so on the pipe, serves.
[[noreturn]] void RunServer(std::vector<Offer> offers, int ready) {
  Display* d = XOpenDisplay(nullptr);
  char ok = 0;
  if (d) {
    Server s{d, XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0),
             XInternAtom(d, "CLIPBOARD", False), XInternAtom(d, "TARGETS", False), XInternAtom(d, "INCR", False),
             std::move(offers), 0, {}};
    const long most = XExtendedMaxRequestSize(d) ? XExtendedMaxRequestSize(d) : XMaxRequestSize(d);
    s.chunk = static_cast<std::size_t>(std::max(most * 4 / 2, 4096L));
    XSetSelectionOwner(d, s.clipboard, s.owner, ServerTime(d, s.owner));
    ok = XGetSelectionOwner(d, s.clipboard) == s.owner;
    if (write(ready, &ok, 1) != 1) ok = 0;
    close(ready);
    if (ok) Serve(s);
    XCloseDisplay(d);
  } else if (write(ready, &ok, 1) != 1) {
    ok = 0;
  }
  _exit(ok ? 0 : 1);
}

// A server that kept the caller's output open would keep anyone reading it
// waiting until the clipboard changes hands.
void DetachStandardStreams() {
  const int null = open("/dev/null", O_RDWR);
  if (null < 0) return;
  for (int fd = 0; fd <= 2; ++fd) dup2(null, fd);
  if (null > 2) close(null);
}

}  // namespace

bool OfferClipboard(const ClipboardItem* items, int count) {
  std::vector<Offer> offers;
  Display* d = Connection();
  if (!d || count <= 0) return false;
  offers.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    offers.push_back(Offer{XInternAtom(d, items[i].mimeType, False),
                           std::vector<unsigned char>(items[i].data, items[i].data + items[i].size)});
  }
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  // The server outlives us; a grandchild, so no one has to wait for it.
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    setsid();
    if (fork() != 0) _exit(0);
    signal(SIGHUP, SIG_IGN);
    DetachStandardStreams();
    RunServer(std::move(offers), pipeEnds[1]);
  }
  close(pipeEnds[1]);
  if (child > 0) waitpid(child, nullptr, 0);
  char ok = 0;
  const bool answered = child > 0 && read(pipeEnds[0], &ok, 1) == 1;
  close(pipeEnds[0]);
  return answered && ok;
}

}  // namespace z::display::x11
