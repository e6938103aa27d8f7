// Dialog boxes inside the manager (internal).
#pragma once

#include "platform/kernel/dlgtemplate.h"
#include "platform/user/dialogs.h"
#include "platform/user/wm.h"

namespace z::user {

struct DialogData {
  HFONT font = nullptr;  // the template's font, or the system font
  bool ownsFont = false;
  SIZE baseUnits{4, 8};  // average character width and height of the font, pixels
  WORD defId = 0;        // the default push button's id (0: none chosen)
  HWND savedFocus = nullptr;
  bool ended = false;
  INT_PTR result = 0;
  HWND disabledOwner = nullptr;  // the owner a modal dialog disabled
};

// The font of a template (DS_SETFONT) and its base units; the system font
// without one.
struct DialogFont {
  HFONT font = nullptr;
  bool owned = false;
  SIZE baseUnits{4, 8};
};
DialogFont MakeDialogFont(const DialogTemplate& t);

// Dialog units to pixels.
inline int DluX(int x, SIZE base) { return (x * base.cx + (x >= 0 ? 2 : -2)) / 4; }
inline int DluY(int y, SIZE base) { return (y * base.cy + (y >= 0 ? 4 : -4)) / 8; }

// Builds the dialog window, its controls, and sends WM_INITDIALOG; shown at
// the end when the template asks for WS_VISIBLE. modalOwner: the top-level
// window a modal dialog disables (already disabled by the caller).
HWND CreateDialogFromTemplate(HINSTANCE instance, const DialogTemplate& t, HWND parent, DLGPROC proc, LPARAM param,
                              HWND disabledOwner);

// Reads a template given in memory (size: its bound) or from a module's
// dialog resources; false with the error set.
bool ParseTemplate(LPCDLGTEMPLATEW dialogTemplate, std::size_t size, DialogTemplate* out);
bool LoadTemplate(HINSTANCE instance, LPCWSTR name, DialogTemplate* out);
// Templates given in memory carry no size; reading stops at their own end.
constexpr std::size_t kInMemoryTemplateBound = 1 << 20;

// The dialog data of a window (lock held); null for other windows.
DialogData* DialogOf(HWND hwnd);

// Moves the focus to a control the way the dialog manager does: edit text
// selected, default push button following the focus.
void SetDialogFocus(HWND dialog, HWND control);

}  // namespace z::user
