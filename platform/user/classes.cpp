// Window classes and their atoms; the built-in classes' registrars.
#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/kernel/errors.h"
#include "platform/kernel/text.h"
#include "platform/user/builtin_classes.h"
#include "platform/user/dialogs.h"
#include "platform/user/wm_classes.h"

namespace z::user {

namespace {

constexpr DWORD kErrorClassHasWindows = 1412;
constexpr ATOM kFirstAtom = 0xC000;

// Entries are searched in registration order, and the functions here take Lock() around their use
// of the table. Each entry is shared, so a holder of the pointer keeps its class alive after it
// leaves the table.
struct ClassTable {
  std::vector<std::shared_ptr<WindowClass>> classes;
  ATOM nextAtom = kFirstAtom;
};

ClassTable& Classes() {
  static auto* table = new ClassTable;
  return *table;
}

// The argument is either an atom packed into the pointer or a real string, so the atom test must
// come first: an atom must not be read as text. Names compare without regard to case.
bool NameMatches(const WindowClass& c, LPCWSTR nameOrAtom) {
  if (IS_INTRESOURCE(nameOrAtom)) return c.atom == static_cast<ATOM>(reinterpret_cast<UINT_PTR>(nameOrAtom));
  return lstrcmpiW(c.name.c_str(), nameOrAtom) == 0;
}

std::shared_ptr<WindowClass> FindExact(LPCWSTR nameOrAtom, HINSTANCE instance) {
  for (auto& c : Classes().classes) {
    if (NameMatches(*c, nameOrAtom) && c->wc.hInstance == instance) return c;
  }
  return nullptr;
}

// The name is copied first and lpszClassName then points at that copy, because the caller's string
// may not outlive the call. The menu name is dropped for the same reason, and a negative
// cbClsExtra counts as 0.
ATOM AddClass(const WNDCLASSW& wc, ATOM atom) {
  auto c = std::make_shared<WindowClass>();
  c->name = wc.lpszClassName;
  c->atom = atom;
  c->wc = wc;
  c->wc.lpszClassName = c->name.c_str();
  c->wc.lpszMenuName = nullptr;
  c->extra.assign(static_cast<std::size_t>(std::max(0, wc.cbClsExtra)), 0);
  Classes().classes.push_back(c);
  return atom;
}

// Registrars of the classes above the window manager.
struct Registrars {
  std::mutex lock;
  std::vector<ZBuiltinClassRegistrar> pending;
  bool ran = false;
};

Registrars& BuiltinRegistrars() {
  static auto* registrars = new Registrars;
  return *registrars;
}

void RegisterDialogClass() {
  WNDCLASSW wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = DefDlgProcW;
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.lpszClassName = u"#32770";
  Guard hold(Lock());
  // The class is filed under its fixed atom and a null instance, so it uses up no number from
  // nextAtom.
  if (!FindExact(MAKEINTRESOURCEW(kDialogClassAtom), nullptr)) AddClass(wc, kDialogClassAtom);
}

}  // namespace

// A class of the given instance wins; otherwise the first one with that name serves, whoever
// registered it. This is how a control class registered with a null instance is found from a
// program's own instance.
std::shared_ptr<WindowClass> FindClass(LPCWSTR nameOrAtom, HINSTANCE instance) {
  if (!nameOrAtom) return nullptr;
  if (auto c = FindExact(nameOrAtom, instance)) return c;
  for (auto& c : Classes().classes) {
    if (NameMatches(*c, nameOrAtom)) return c;
  }
  return nullptr;
}

void EnsureBuiltinClasses() {
  Registrars& r = BuiltinRegistrars();
  std::vector<ZBuiltinClassRegistrar> run;
  {
    std::lock_guard<std::mutex> hold(r.lock);
    if (r.ran) return;
    // The flag and the swap belong under one lock, so each registrar runs once. They run after the
    // lock is released, since one that came back here or added another registrar would otherwise
    // block on it.
    r.ran = true;
    run.swap(r.pending);
  }
  RegisterDialogClass();
  for (auto registrar : run) registrar();
}

}  // namespace z::user

using namespace z::user;

BOOL ZAddBuiltinClassRegistrar(ZBuiltinClassRegistrar registrar) {
  if (!registrar) return FALSE;
  Registrars& r = BuiltinRegistrars();
  {
    std::lock_guard<std::mutex> hold(r.lock);
    if (!r.ran) {
      r.pending.push_back(registrar);
      return TRUE;
    }
  }
  // The pending list has already been run, so a late registrar is called at once.
  registrar();
  return TRUE;
}

void ZRunBuiltinClassRegistrars() { EnsureBuiltinClasses(); }

ATOM RegisterClassW(const WNDCLASSW* wc) {
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !wc->lpszClassName[0] ||
      !wc->lpfnWndProc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Guard hold(Lock());
  // Only the same name under the same instance is a duplicate. Another instance may reuse the name
  // and gets its own atom.
  if (FindExact(wc->lpszClassName, wc->hInstance)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  return AddClass(*wc, Classes().nextAtom++);
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance) {
  Guard hold(Lock());
  auto c = FindClass(className, instance);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  if (c->windows > 0) {
    SetLastError(kErrorClassHasWindows);
    return FALSE;
  }
  auto& list = Classes().classes;
  list.erase(std::remove(list.begin(), list.end(), c), list.end());
  return TRUE;
}

BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR className, LPWNDCLASSW out) {
  EnsureBuiltinClasses();
  Guard hold(Lock());
  auto c = FindClass(className, instance);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // The copied lpszClassName still points into the table entry, so it is good only as long as that
  // class exists. A null `out` just asks whether the class exists.
  if (out) *out = c->wc;
  return TRUE;
}

int GetClassNameW(HWND hwnd, LPWSTR buffer, int maxCount) {
  if (!buffer || maxCount <= 0) return 0;
  std::u16string name;
  {
    Guard hold(Lock());
    if (Window* w = Find(hwnd)) {
      name = w->cls->name;
    } else if (ForeignNative(hwnd)) {
      // The lock is given up before the display is asked about a window that is not ours.
      hold.unlock();
      z::display::NativeWindowInfo info;
      if (Display().GetNativeWindowInfo(ForeignNative(hwnd), &info)) name = z::WideFromUtf8(info.className);
    } else {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
  }
  // The copy is cut to maxCount - 1 characters plus the terminator: "button" with maxCount 4 gives
  // "but" and returns 3.
  lstrcpynW(buffer, name.c_str(), maxCount);
  return lstrlenW(buffer);
}
