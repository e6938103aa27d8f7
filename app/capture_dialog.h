// The small floating "Dediruz Er!" dialog: "Now", "After 10s." or cancel.
// Runs modeless under a message loop of its own and is owned by WinMain.
#pragma once

#include "ui/dialog.h"

// Dialog template and item ids of the capture dialog.
constexpr UINT IDD_CAPTURE = 21296;
constexpr int IDC_NOW = 1;
constexpr int IDC_AFTER_10S = 21305;
constexpr int IDC_CAPTURE_TEXT = 21363;
constexpr int IDC_SAVE_AUTOMATICALLY = 21370;
constexpr UINT IDI_APP = 101;

// The window class the dialog's window carries; a second start and the
// wait after closing look for it.
inline constexpr WCHAR kCaptureClass[] = u"ZERKO_CAPTURE_CLASS";
inline constexpr WCHAR kHelpFile[] = u"\\Windows\\ZLumorax.htm";
inline constexpr WCHAR kHelpTopic[] = u"CaptureScreen";

// "Save automatically": read when the dialog initialises, rewritten when it
// closes with "Now" or "After 10s.", consulted by saving.
extern DWORD AutoSaveFlag;

class CaptureDialog : public Dialog {
 public:
  enum Result : int { kClosed = 0, kCapture = 1, kCaptureLater = IDC_AFTER_10S, kCancelled = 2 };

  CaptureDialog(HWND parent, HINSTANCE instance);
  ~CaptureDialog() override;

  void OnFinalMessage() override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  BOOL OnInitDialog() override;

  // Creates the window and runs the thread's loop until the quit message;
  // the command that closed the dialog, 0 when no window could be made.
  int RunModeless();

  int Result() const { return result_; }

 private:
  void RegisterCaptureClass();
  void OnClose();

  ATOM classAtom_ = 0;
  int result_ = kClosed;
};
