// AppThread: name, help file reached by the help launcher, the process-wide
// pointer and a message loop that dispatches window messages.
#include <gtest/gtest.h>

#include <string>

#include "io/threads/app_thread.h"
#include "ui/help.h"

namespace {

// The constructor sets CurrentAppThread and the destructor clears it, so the pointer is checked
// before, during and after the object's life. Of the 80 characters given, 63 are kept.
TEST(AppThread, NameIsCutTo63CharactersAndTheHelpFileStartsEmpty) {
  EXPECT_EQ(CurrentAppThread, nullptr);
  const std::u16string name(80, u'n');
  {
    AppThread app(name.c_str());
    EXPECT_EQ(std::u16string(app.Name()), name.substr(0, 63));
    EXPECT_EQ(app.HelpFile()[0], 0);
    EXPECT_EQ(CurrentAppThread, &app);
  }
  EXPECT_EQ(CurrentAppThread, nullptr);
  EXPECT_EQ(CurrentAppHelpFile(), nullptr);
}

TEST(AppThread, ItsHelpFileIsTheHelpLaunchersFallback) {
  AppThread app(u"Viewer");
  // HelpFile gives the object's own writable buffer; filling it is enough for CurrentAppHelpFile
  // to find the path.
  lstrcpyW(app.HelpFile(), u"\\Windows\\Viewer.htm");
  ASSERT_NE(CurrentAppHelpFile(), nullptr);
  EXPECT_EQ(std::u16string(CurrentAppHelpFile()), u"\\Windows\\Viewer.htm");
}

LRESULT QuitOnClose(HWND window, UINT message, WPARAM first, LPARAM second) {
  if (message == WM_APP + 7) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, first, second);
}

TEST(AppThread, RunWithMainWindowDispatchesUntilQuit) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = QuitOnClose;
  windowClass.lpszClassName = u"AppThreadMain";
  ASSERT_NE(RegisterClassW(&windowClass), 0);
  HWND window = CreateWindowExW(0, u"AppThreadMain", u"main", WS_POPUP, 0, 0, 40, 40, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  AppThread app(u"Viewer");
  // Posted before the loop runs, the message waits in the queue. The loop then dispatches it to
  // QuitOnClose, whose quit code 0 becomes the return value; without it the loop would not end.
  ASSERT_TRUE(PostMessageW(window, WM_APP + 7, 0, 0));
  EXPECT_EQ(app.RunWithMainWindow(window), 0);
  DestroyWindow(window);
}

}  // namespace
