// A dialog box built from a template resource, run modally or modeless with
// FrameworkWndProc as its dialog procedure. Adds the handheld conventions:
// a bold dark-blue title line with a separator under it, separators that
// follow the screen width, and the input panel raised while an editable text
// control has the focus.
#pragma once

#include "ui/wnd.h"

// Item ids with a meaning of their own in every template.
constexpr int IDC_DIALOG_TITLE = 700;
constexpr int IDC_FIRST_SEPARATOR = 706;
constexpr int IDC_LAST_SEPARATOR = 710;

class Dialog : public Wnd {
 public:
  Dialog(UINT template_id, HWND parent, HINSTANCE instance);
  ~Dialog() override;

  void OnFinalMessage() override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  BOOL OnInitDialog() override;
  void OnDestroy() override;
  virtual void OnClientSizeChanged();
  virtual INT_PTR DoModal();
  virtual void EndDialog(INT_PTR result);

  // Modeless creation; the caller runs the message loop.
  BOOL Create();

  BOOL SetupTitle(int item_id, bool with_separator);
  BOOL SetBoldFont(int item_id);
  HFONT CreateDialogFont(bool bold, int size_steps, bool clear_type);
  BOOL InitShellDialog(bool done_button, bool full_screen);

  // Item helpers.
  BOOL SetUpDown(int item_id, int lower, int upper, int position);
  void SetCheck(int item_id, int state);
  bool IsChecked(int item_id);
  HWND Item(int item_id) const { return GetDlgItem(window_, item_id); }

  // Moving and stretching items so one template serves every screen shape.
  // Flags: low four bits the vertical rule, the next four the horizontal one.
  BOOL MoveControl(UINT flags, int x, int y, int item_id);
  BOOL MoveControlGroup(UINT flags, int x, int y, const int* item_list);
  BOOL StretchControl(UINT flags, int x, int y, int item_id);
  BOOL StretchControlGroup(UINT flags, int x, int y, const int* item_list);

  bool IsModeless() const { return modeless_ != 0; }
  static int LiveCount();

 protected:
  // True (and the stored size updated) when the client size changed since the last check.
  bool ClientSizeChanged();
  void TrackTextFocus(WPARAM wparam, HWND control);
  LPCDLGTEMPLATEW LoadTemplate() const;

  HWND focusedText_ = nullptr;
  HWND parent_ = nullptr;
  HWND title_ = nullptr;
  HWND separator_ = nullptr;
  BOOL modeless_ = 0;
  UINT templateId_ = 0;
  int lastClientWidth_ = -1;
  int lastClientHeight_ = -1;
};

// The window is valid, enabled and its class name (at most 11 characters) is `name`, in any case.
bool HasClassName(HWND window, LPCWSTR name);
bool IsEditableCombo(HWND window);
bool IsEditableEdit(HWND window);
