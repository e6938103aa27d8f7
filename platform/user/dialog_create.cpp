// Dialog boxes from templates: the window, its controls, WM_SETFONT,
// WM_INITDIALOG and the first focus; CreateDialog*ParamW.
#include <algorithm>

#include "platform/gdi/metrics.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/resources.h"
#include "platform/user/button_messages.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/messages.h"
#include "platform/user/window_pos.h"
#include "platform/user/wm_dialog.h"

namespace z::user {

namespace {

// The result may point into storage, so the caller must keep that string alive and unchanged while
// using the pointer. Predefined control ids map to class names; other ids pass through as integer
// names.
LPCWSTR ControlClass(const DialogField& field, std::u16string& storage) {
  if (!field.isId) {
    storage = std::u16string(field.text);
    return storage.c_str();
  }
  switch (field.id) {
    case DLG_CLASS_BUTTON: return u"button";
    case DLG_CLASS_EDIT: return u"edit";
    case DLG_CLASS_STATIC: return u"static";
    case DLG_CLASS_LISTBOX: return u"listbox";
    case DLG_CLASS_SCROLLBAR: return u"scrollbar";
    case DLG_CLASS_COMBOBOX: return u"combobox";
    default: return MAKEINTRESOURCEW(field.id);
  }
}

// Has the same lifetime rule as ControlClass. An id, such as an icon's resource number, stays an
// integer and is not turned into text.
LPCWSTR ControlTitle(const DialogField& field, std::u16string& storage) {
  if (field.isId) return MAKEINTRESOURCEW(field.id);
  storage = std::u16string(field.text);
  return storage.c_str();
}

// Where the dialog goes: centred on the screen (DS_CENTER), else at the
// template's position, relative to the owner's client area unless DS_ABSALIGN;
// kept on the screen.
POINT Position(const DialogTemplate& t, SIZE base, SIZE size, HWND owner) {
  const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  POINT p{DluX(t.x, base), DluY(t.y, base)};
  if (t.style & DS_CENTER) {
    // On a 1920 by 1080 screen a 400 by 300 dialog lands at 760, 390. The template's own position
    // is then ignored.
    p = POINT{(screenW - size.cx) / 2, (screenH - size.cy) / 2};
  } else if (owner && !(t.style & DS_ABSALIGN) && !(t.style & WS_CHILD)) {
    ClientToScreen(owner, &p);
  }
  if (!(t.style & WS_CHILD)) {
    // The lower bound is applied last, so a dialog wider than the screen keeps its left edge
    // visible: width 1000 on a screen of 800 gives at most -200, then 0. Child dialogs are not
    // clamped, as their position is relative to the parent.
    p.x = std::max<LONG>(0, std::min<LONG>(p.x, screenW - size.cx));
    p.y = std::max<LONG>(0, std::min<LONG>(p.y, screenH - size.cy));
  }
  return p;
}

// Every dialog window has the dialog longs, whatever its class gives.
void AttachDialogData(HWND hwnd, const DialogFont& font, HWND disabledOwner, DLGPROC proc) {
  Guard hold(Lock());
  Window* w = Find(hwnd);
  if (!w) return;
  // A template may name a class with too few extra bytes. Growing the storage gives the dialog
  // longs a place; a larger block keeps its size.
  if (w->extra.size() < static_cast<std::size_t>(DLGWINDOWEXTRA)) w->extra.resize(DLGWINDOWEXTRA, 0);
  w->dialog = std::make_unique<DialogData>();
  w->dialog->font = font.font;
  // From here the window's data holds the font, and ReleaseFont deletes an owned one at
  // WM_NCDESTROY. If the window could not be created, the caller deletes it.
  w->dialog->ownsFont = font.owned;
  w->dialog->baseUnits = font.baseUnits;
  w->dialog->disabledOwner = disabledOwner;
  const LONG_PTR procValue = reinterpret_cast<LONG_PTR>(proc);
  // Writes the pointer's bytes where DefDlgProcW reads DWL_DLGPROC. Before this call a template
  // dialog has no procedure set, so its creation messages get default handling.
  std::copy_n(reinterpret_cast<const BYTE*>(&procValue), sizeof procValue, w->extra.begin() + DWL_DLGPROC);
}

bool CreateControls(HWND dialog, HINSTANCE instance, const DialogTemplate& t, const DialogFont& font) {
  WORD defId = 0;
  HWND defButton = nullptr;
  for (const DialogItem& item : t.items) {
    std::u16string classText, titleText;
    LPCWSTR cls = ControlClass(item.windowClass, classText);
    LPCWSTR title = ControlTitle(item.title, titleText);
    const SIZE base = font.baseUnits;
    // WS_CHILD is forced whatever the template says, which also makes the id in the menu argument
    // count as a control id. Positions and sizes go from dialog units to pixels with the base
    // units of the dialog's font.
    HWND control = CreateWindowExW(item.exStyle, cls, title, item.style | WS_CHILD, DluX(item.x, base),
                                   DluY(item.y, base), DluX(item.cx, base), DluY(item.cy, base), dialog,
                                   reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance,
                                   item.creationSize ? const_cast<BYTE*>(item.creationData) : nullptr);
    if (!control) {
      // With DS_NOFAILCREATE a control that cannot be created is skipped; otherwise one failure
      // gives up the whole dialog, and the caller destroys what was built.
      if (t.style & DS_NOFAILCREATE) continue;
      return false;
    }
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.font), FALSE);
    // The control itself is asked, so a custom class that reports this code also counts as a
    // default button.
    if (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) {
      // One default push button: a later one takes over.
      if (defButton) SendMessageW(defButton, BM_SETSTYLE, BS_PUSHBUTTON, FALSE);
      defButton = control;
      defId = item.id;
    }
  }
  Guard hold(Lock());
  // Stored after the loop, when the last default button is known; 0 records that there is none.
  if (DialogData* d = DialogOf(dialog)) d->defId = defId;
  return true;
}

// The first control to take the focus: the first tab stop, else the first
// of the first group.
HWND FirstFocus(HWND dialog) {
  HWND focus = GetNextDlgTabItem(dialog, nullptr, FALSE);
  return focus ? focus : GetNextDlgGroupItem(dialog, nullptr, FALSE);
}

void InitialFocus(HWND dialog, DWORD style, DLGPROC proc, LPARAM param) {
  if (!proc) return;
  const bool wantsDefault =
      SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(FirstFocus(dialog)), param) != 0;
  if (!wantsDefault || !IsWindow(dialog)) return;
  // Asked again rather than reused, because the procedure may have enabled, hidden or destroyed
  // controls during WM_INITDIALOG.
  if (HWND focus = FirstFocus(dialog)) {
    SetDialogFocus(dialog, focus);
  } else if (!(style & WS_CHILD)) {
    SetFocus(dialog);
  }
}

}  // namespace

// Call it with the lock held and use the pointer no longer than that: the window record owns the
// data. An ordinary window gives null.
DialogData* DialogOf(HWND hwnd) {
  Window* w = Find(hwnd);
  return w ? w->dialog.get() : nullptr;
}

HWND CreateDialogFromTemplate(HINSTANCE instance, const DialogTemplate& t, HWND parent, DLGPROC proc, LPARAM param,
                              HWND disabledOwner) {
  // The font comes first because its base units determine the size and position of the dialog and
  // its controls.
  const DialogFont font = MakeDialogFont(t);
  const SIZE size{DluX(t.cx, font.baseUnits), DluY(t.cy, font.baseUnits)};
  const POINT at = Position(t, font.baseUnits, size, parent);
  std::u16string classText;
  // A class id of 0 or an empty class name selects the standard dialog class.
  const bool ownClass = t.windowClass.isId ? t.windowClass.id != 0 : !t.windowClass.text.empty();
  LPCWSTR cls = ownClass ? ControlClass(t.windowClass, classText) : WC_DIALOG;
  const std::u16string title(t.title);
  // WS_VISIBLE is withheld so the dialog does not appear before its controls exist and
  // WM_INITDIALOG has run.
  HWND hwnd = CreateWindowExW(t.exStyle, cls, title.c_str(), t.style & ~WS_VISIBLE, at.x, at.y, size.cx, size.cy,
                              parent, nullptr, instance, nullptr);
  if (!hwnd) {
    if (font.owned) DeleteObject(font.font);
    return nullptr;
  }
  // Must precede the font message and the controls: it connects the dialog procedure, and
  // CreateControls stores the default id in the data made here.
  AttachDialogData(hwnd, font, disabledOwner, proc);
  if (proc) SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font.font), FALSE);
  if (!CreateControls(hwnd, instance, t, font)) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  InitialFocus(hwnd, t.style, proc, param);
  // The procedure may have destroyed the dialog during WM_INITDIALOG.
  if (!IsWindow(hwnd)) return nullptr;
  bool ended = false;
  {
    Guard hold(Lock());
    DialogData* d = DialogOf(hwnd);
    ended = d && d->ended;  // EndDialog during WM_INITDIALOG: never shown
  }
  // The current style is checked too, so a dialog that its procedure has already shown is not
  // shown again. UpdateWindow then paints it at once instead of waiting for the message loop.
  if (!ended && (t.style & WS_VISIBLE) && !(GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE)) {
    ShowWindow(hwnd, SW_SHOWNORMAL);
    UpdateWindow(hwnd);
  }
  if (!ended && (t.style & DS_SETFOREGROUND)) SetForegroundWindow(hwnd);
  return hwnd;
}

// Turns a null pointer and a malformed template into the same ERROR_INVALID_PARAMETER.
bool ParseTemplate(LPCDLGTEMPLATEW dialogTemplate, std::size_t size, DialogTemplate* out) {
  if (!dialogTemplate || !ParseDialogTemplate(dialogTemplate, size, out)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return true;
}

bool LoadTemplate(HINSTANCE instance, LPCWSTR name, DialogTemplate* out) {
  HRSRC found = FindResourceW(instance, name, RT_DIALOG);
  HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
  const void* data = loaded ? LockResource(loaded) : nullptr;
  // Any failed step above ends here as null data, since each later step is skipped once one has
  // failed.
  if (!data) return false;
  return ParseTemplate(static_cast<LPCDLGTEMPLATEW>(data), SizeofResource(instance, found), out);
}

}  // namespace z::user

using namespace z::user;

HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND parent, DLGPROC proc,
                                LPARAM initParam) {
  z::DialogTemplate t;
  // A bare pointer carries no length, so a fixed bound limits how far the parser may read; a
  // template from resources uses its real size instead.
  if (!ParseTemplate(dialogTemplate, kInMemoryTemplateBound, &t)) return nullptr;
  return CreateDialogFromTemplate(instance, t, parent, proc, initParam, nullptr);
}

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM initParam) {
  z::DialogTemplate t;
  if (!LoadTemplate(instance, templateName, &t)) return nullptr;
  // The null last argument records no disabled owner for this dialog.
  return CreateDialogFromTemplate(instance, t, parent, proc, initParam, nullptr);
}
