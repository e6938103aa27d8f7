// Dialog templates shaped like the capture tool's two dialogs, built with
// the predefined control classes.
#pragma once

#include "tests/platform/user/dialog_template_builder.h"

namespace z::test {

// "Dediruz Er!": two push buttons (1 the default), a centred text, a check box.
inline DialogTemplateBuilder CaptureLikeDialog() {
  DialogTemplateBuilder t(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_CENTER | DS_SETFOREGROUND,
                          WS_EX_TOOLWINDOW, 0, 0, 98, 57, u"Dediruz Er!");
  t.Item(DLG_CLASS_BUTTON, u"Now", 1, BS_DEFPUSHBUTTON | WS_TABSTOP, 50, 42, 46, 12)
      .Item(DLG_CLASS_BUTTON, u"After 10s.", 21305, BS_PUSHBUTTON | WS_TABSTOP, 2, 42, 46, 12)
      .Item(DLG_CLASS_STATIC, u"Switch to desired application and press a button to capture screen.", 21363,
            SS_CENTER, 2, 2, 94, 27)
      .Item(DLG_CLASS_BUTTON, u"Save automatically", 21370, BS_AUTOCHECKBOX | WS_TABSTOP, 2, 30, 94, 10);
  return t;
}

// The quality part of "Save Picture As": labels, an edit, a combo box, a
// track bar and an up-down control beside its buddy.
inline DialogTemplateBuilder SaveAsLikeDialog() {
  DialogTemplateBuilder t(WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_CENTER, 0, 0, 0, 161, 116, u"Save Picture As");
  t.Item(DLG_CLASS_BUTTON, u"Save", 1, BS_DEFPUSHBUTTON | WS_TABSTOP, 123, 18, 36, 12)
      .Item(DLG_CLASS_STATIC, u"Name", 0xFFFF, SS_RIGHT, 4, 20, 35, 8)
      .Item(DLG_CLASS_EDIT, u"Screen001", 221, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 42, 18, 79, 12)
      .Item(DLG_CLASS_STATIC, u"Save as", 0xFFFF, SS_RIGHT, 4, 35, 35, 8)
      .Item(DLG_CLASS_COMBOBOX, u"", 223, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 42, 33, 79, 91)
      .Item(DLG_CLASS_BUTTON, u"Cancel", 2, BS_PUSHBUTTON | WS_TABSTOP, 123, 33, 36, 12)
      .Item(DLG_CLASS_STATIC, u"Save Picture As", 700, SS_LEFT, 2, 2, 157, 8)
      .Item(DLG_CLASS_STATIC, u"Image quality (JPEG)", 21364, SS_LEFT, 2, 78, 148, 9)
      .Item(u"msctls_trackbar32", u"", 21365, TBS_AUTOTICKS | WS_TABSTOP, 8, 87, 113, 19)
      .Item(DLG_CLASS_EDIT, u"75", 21366, WS_BORDER | ES_NUMBER | ES_READONLY, 127, 88, 30, 14)
      .Item(u"msctls_updown32", u"", 21367, UDS_ARROWKEYS | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_AUTOBUDDY, 149, 88,
            11, 14)
      .Item(DLG_CLASS_STATIC, u"Smallest file", 21368, SS_LEFT, 8, 105, 49, 8)
      .Item(DLG_CLASS_STATIC, u"Best quality", 21369, SS_RIGHT, 67, 105, 54, 8);
  return t;
}

}  // namespace z::test
