/*
 * Registers the newest application object and its help file globally, prepares the common
 * controls, and replaces the base class's message step with one that dispatches to windows.
 * RunWithMainWindow runs the loop on the calling thread, without Start.
 */
#include "io/threads/app_thread.h"

#include "platform/user/controls/common_controls.h"
#include "ui/help.h"

namespace {
constexpr DWORD kCommonControlClasses = ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES |
                                        ICC_TAB_CLASSES | ICC_DATE_CLASSES | ICC_COOL_CLASSES;
}

AppThread* CurrentAppThread = nullptr;

AppThread::AppThread(LPCWSTR name) : name_{}, helpFile_{} {
  lstrcpynW(name_, name ? name : u"", kNameChars);
  CurrentAppThread = this;
  // The help launcher reads the help file through this pointer.
  SetCurrentAppHelpFile(helpFile_);
  const INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), kCommonControlClasses};
  InitCommonControlsEx(&init);
}

AppThread::~AppThread() {
  // Stopped here, while this class's overrides and members still exist for the running thread; the
  // base destructor's own Stop then finds nothing to do.
  Stop();
  // An object created later has taken over both globals, so they are left alone.
  if (CurrentAppThread != this) return;
  CurrentAppThread = nullptr;
  SetCurrentAppHelpFile(nullptr);
}

BOOL AppThread::PumpOneMessage() {
  if (!GetMessageW(&currentMessage_, nullptr, 0, 0)) return 0;
  TranslateMessage(&currentMessage_);
  DispatchMessageW(&currentMessage_);
  return 1;
}

int AppThread::RunWithMainWindow(HWND window) {
  mainWindow_ = window;
  return MessageLoop();
}
