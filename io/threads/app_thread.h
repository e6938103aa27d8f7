// AppThread: the program's application object, a WorkerThread carrying
// the program's name and help file. The most recently created one is
// CurrentAppThread, and its help file is what the help launcher falls back
// to.
#pragma once

#include "io/threads/worker_thread.h"

class AppThread : public WorkerThread {
 public:
  static constexpr int kNameChars = 64;

  // Keeps at most 63 characters of the name; the help file starts empty.
  explicit AppThread(LPCWSTR name);
  ~AppThread() override;

  // Translates and dispatches window messages; 0 on the quit message.
  BOOL PumpOneMessage() override;
  // Makes window the main window and runs the message loop.
  virtual int RunWithMainWindow(HWND window);

  LPCWSTR Name() const { return name_; }
  // MAX_PATH characters, filled by the program that creates the object.
  LPWSTR HelpFile() { return helpFile_; }

 private:
  WCHAR name_[kNameChars];
  WCHAR helpFile_[MAX_PATH];
};

// Null when the program created no AppThread (as in the capture tool).
extern AppThread* CurrentAppThread;
