// Window creation, destruction, longs, subclassing, geometry and the
// default window procedure, on the headless display.
#include <gtest/gtest.h>

#include <thread>

#include "platform/display/headless/headless_input.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/process.h"
#include "tests/platform/user/user_fixture.h"

namespace z::test {
namespace {

using WindowCreation = UserTest;

// The hook runs inside CreateWindowExW, on the messages sent before the call returns, so it sees
// the window half made. It notes what it finds in the locals and the checks follow once creation
// has ended.
TEST_F(WindowCreation, MessagesArriveInTheUsualOrderWithTheCreationRecord) {
  int marker = 0;
  LPVOID seenParam = nullptr;
  bool visibleDuringCreate = true;
  // For WM_CREATE, lParam points to a CREATESTRUCTW whose lpCreateParams is the last argument of
  // CreateWindowExW, here &marker. Returning false lets Recorder::Proc go on to DefWindowProcW, so
  // creation itself is undisturbed.
  Recorder::Get().hook = [&](HWND hwnd, UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
    if (msg == WM_CREATE) {
      seenParam = reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams;
      visibleDuringCreate = IsWindowVisible(hwnd);
    }
    return false;
  };
  HWND hwnd = Top(10, 20, 200, 100, WS_POPUP | WS_VISIBLE, 0, nullptr, &marker);
  ASSERT_TRUE(hwnd);
  EXPECT_EQ(seenParam, &marker);
  EXPECT_FALSE(visibleDuringCreate);
  EXPECT_TRUE(IsWindowVisible(hwnd));
  // Size and position are announced before the window is shown, and activation comes before focus.
  // Messages() drops whatever isn't in the wanted list, so other messages may fall in between
  // without breaking the comparison.
  const std::vector<UINT> expected{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_ACTIVATE, WM_SETFOCUS};
  EXPECT_EQ(Recorder::Get().Messages({WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_ACTIVATE,
                                      WM_SETFOCUS}),
            expected);
  EXPECT_EQ(GetActiveWindow(), hwnd);
  EXPECT_EQ(GetFocus(), hwnd);
  WCHAR text[16];
  EXPECT_EQ(GetWindowTextW(hwnd, text, 16), 3);
  EXPECT_EQ(std::u16string(text), u"top");
}

// Creation can be refused at two points, and the cleanup messages depend on how far the window
// got. After WM_CREATE answers -1 the window receives both WM_DESTROY and WM_NCDESTROY; after
// WM_NCCREATE answers FALSE it receives WM_NCDESTROY alone.
TEST_F(WindowCreation, RefusedCreationsGiveNoWindow) {
  Recorder::Get().hook = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT* result) {
    if (msg != WM_CREATE) return false;
    *result = -1;
    // True makes Recorder::Proc return *result instead of asking DefWindowProcW; without it the -1
    // would be ignored.
    return true;
  };
  EXPECT_EQ(Top(), nullptr);
  EXPECT_EQ(Recorder::Get().Messages({WM_CREATE, WM_DESTROY, WM_NCDESTROY}),
            (std::vector<UINT>{WM_CREATE, WM_DESTROY, WM_NCDESTROY}));

  // Emptied so that the messages of the first refusal don't show up in the second list.
  Recorder::Get().log.clear();
  Recorder::Get().hook = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT* result) {
    if (msg != WM_NCCREATE) return false;
    *result = FALSE;
    return true;
  };
  EXPECT_EQ(Top(), nullptr);
  // WM_CREATE and WM_DESTROY are in the wanted list to prove their absence: a window that was
  // never told of its creation isn't told of its destruction either.
  EXPECT_EQ(Recorder::Get().Messages({WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}),
            (std::vector<UINT>{WM_NCCREATE, WM_NCDESTROY}));
}

TEST_F(WindowCreation, UnknownClassesAndParentsFail) {
  // Cleared first, so that the code read below must come from the failed creation and not from an
  // earlier call.
  SetLastError(0);
  EXPECT_EQ(CreateWindowExW(0, u"no such class", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
  // The class is valid here; the call fails because a WS_CHILD window needs a parent and none is
  // given.
  EXPECT_EQ(CreateWindowExW(0, kRecorderClass, u"", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
}

// The expected 640 by 480 is the virtual desktop chosen in UserTest::SetUp, so changing it there
// changes the numbers here.
TEST_F(WindowCreation, UseDefaultGivesTheScreenToTopLevelWindowsAndNothingToChildren) {
  HWND top = CreateWindowExW(0, kRecorderClass, u"", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
  // Created without Top(), so it is added by hand for TearDown to destroy. The child below needs
  // no entry, as it goes with its parent.
  created_.push_back(top);
  RECT r{};
  GetWindowRect(top, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 640);
  EXPECT_EQ(r.bottom, 480);
  HWND child = CreateWindowExW(0, kRecorderClass, u"", WS_CHILD, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, top, nullptr,
                               nullptr, nullptr);
  GetClientRect(child, &r);
  EXPECT_EQ(r.right, 0);
}

// Class names are compared without regard to case, which is why "once" and "ONCE" reach the class
// registered as "Once". The class is removed at the end, as registrations last beyond a single
// test.
TEST_F(WindowCreation, ClassesRegisterOnceAndUnregisterWithoutWindows) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"Once";
  const ATOM atom = RegisterClassW(&wc);
  EXPECT_NE(atom, 0);
  SetLastError(0);
  EXPECT_EQ(RegisterClassW(&wc), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
  // The atom returned by RegisterClassW stands in for the class name, and GetClassNameW still
  // reports the registered spelling.
  HWND hwnd = CreateWindowExW(0, MAKEINTRESOURCEW(atom), u"", 0, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(hwnd);
  WCHAR name[32];
  EXPECT_EQ(GetClassNameW(hwnd, name, 32), 4);
  EXPECT_EQ(std::u16string(name), u"Once");
  // A buffer of 3 holds two characters and the terminator, so "Once" becomes "On" and the count
  // leaves out the terminator.
  EXPECT_EQ(GetClassNameW(hwnd, name, 3), 2);  // cut to the buffer
  // Refused while a window of the class exists; the same call succeeds below once hwnd is
  // destroyed.
  EXPECT_FALSE(UnregisterClassW(u"once", nullptr));
  DestroyWindow(hwnd);
  WNDCLASSW info{};
  EXPECT_TRUE(GetClassInfoW(nullptr, u"ONCE", &info));
  EXPECT_EQ(info.lpfnWndProc, &DefWindowProcW);
  EXPECT_TRUE(UnregisterClassW(u"once", nullptr));
  EXPECT_FALSE(GetClassInfoW(nullptr, u"Once", &info));
}

using WindowDestruction = UserTest;

// Owned windows go first and completely. Then WM_DESTROY walks down the tree, each parent before
// its children: parent, a, grand, b. WM_NCDESTROY follows in a second walk with children before
// parents: grand, a, b, parent.
TEST_F(WindowDestruction, DestroyGoesParentFirstAndFinalMessagesChildrenFirst) {
  HWND parent = Top();
  HWND a = Child(parent, 1, 0, 0, 10, 10);
  HWND grand = Child(a, 3, 0, 0, 5, 5);
  HWND b = Child(parent, 2, 20, 0, 10, 10);
  HWND owned = Top(0, 0, 10, 10, WS_POPUP, 0, parent);
  Recorder::Get().log.clear();
  ASSERT_TRUE(DestroyWindow(parent));
  const std::vector<std::pair<HWND, UINT>> expected{
      {owned, WM_DESTROY},  {owned, WM_NCDESTROY}, {parent, WM_DESTROY},   {a, WM_DESTROY},
      {grand, WM_DESTROY},  {b, WM_DESTROY},       {grand, WM_NCDESTROY},  {a, WM_NCDESTROY},
      {b, WM_NCDESTROY},    {parent, WM_NCDESTROY}};
  EXPECT_EQ(Recorder::Get().Pairs({WM_DESTROY, WM_NCDESTROY}), expected);
  for (HWND h : {parent, a, grand, b, owned}) EXPECT_FALSE(IsWindow(h));
}

TEST_F(WindowDestruction, WindowsStayValidDuringTheirDestroyMessages) {
  bool validInDestroy = false, childValidInParentsFinal = true;
  HWND parent = Top();
  HWND child = Child(parent, 1, 0, 0, 10, 10);
  // At WM_DESTROY the whole tree must still be intact, so a handler can reach its children. By the
  // parent's WM_NCDESTROY the child's handle must already be invalid.
  Recorder::Get().hook = [&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg == WM_DESTROY && hwnd == parent) {
      validInDestroy = IsWindow(hwnd) && IsWindow(child) && GetParent(child) == parent;
      DestroyWindow(hwnd);  // a second call while destroying does nothing
    }
    if (msg == WM_NCDESTROY && hwnd == parent) childValidInParentsFinal = IsWindow(child);
    return false;
  };
  DestroyWindow(parent);
  EXPECT_TRUE(validInDestroy);
  EXPECT_FALSE(childValidInParentsFinal);
  // Exactly one final message proves that the nested DestroyWindow in the hook neither restarted
  // nor repeated the destruction.
  EXPECT_EQ(Recorder::Get().Count(WM_NCDESTROY, parent), 1);
}

TEST_F(WindowDestruction, PendingMessagesAndTimersOfADestroyedWindowAreDropped) {
  HWND hwnd = Top();
  PostMessageW(hwnd, WM_USER, 0, 0);
  SetTimer(hwnd, 1, 10, nullptr);
  DestroyWindow(hwnd);
  // Waits past the 10 ms timer, so that it would be due by now if destruction had left it alive.
  Sleep(20);
  MSG msg;
  // The null window filter accepts messages for any window of the thread, so a false result means
  // that neither the posted message nor the timer is left.
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowDestruction, OnlyTheOwningThreadDestroys) {
  HWND hwnd = Top();
  BOOL destroyed = TRUE;
  DWORD error = 0;
  // The error is read inside the thread because the last error is kept per thread; the main thread
  // would see its own value. The join then makes both locals ready to check.
  std::thread other([&] {
    destroyed = DestroyWindow(hwnd);
    error = GetLastError();
  });
  other.join();
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(error, ERROR_ACCESS_DENIED);
  EXPECT_TRUE(IsWindow(hwnd));
}

using WindowLongs = UserTest;

// Finds the procedure to forward to in the window's GWL_USERDATA, so whoever installs it must
// store the previous procedure there before a message has to be forwarded. WM_USER + 5 is answered
// here and goes no further.
LRESULT SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto previous = reinterpret_cast<WNDPROC>(GetWindowLongW(hwnd, GWL_USERDATA));
  if (msg == WM_USER + 5) return 55;
  return CallWindowProcW(previous, hwnd, msg, wParam, lParam);
}

TEST_F(WindowLongs, SubclassingInterceptsAndForwards) {
  HWND hwnd = Top();
  const auto original = reinterpret_cast<WNDPROC>(GetWindowLongW(hwnd, GWL_WNDPROC));
  EXPECT_EQ(original, &Recorder::Proc);
  const LONG_PTR previous = SetWindowLongW(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc));
  EXPECT_EQ(previous, reinterpret_cast<LONG_PTR>(&Recorder::Proc));
  // Must directly follow the swap above: until it is stored, SubclassProc has nothing to forward
  // to.
  SetWindowLongW(hwnd, GWL_USERDATA, previous);
  Recorder::Get().log.clear();
  EXPECT_EQ(SendMessageW(hwnd, WM_USER + 5, 0, 0), 55);
  // The recorder is bypassed for WM_USER + 5, while WM_USER + 6 below passes through
  // CallWindowProcW and is logged once.
  EXPECT_EQ(Recorder::Get().Count(WM_USER + 5), 0);
  SendMessageW(hwnd, WM_USER + 6, 0, 0);
  EXPECT_EQ(Recorder::Get().Count(WM_USER + 6), 1);
  // Puts the recorder back, so that later messages, including those from TearDown, no longer
  // depend on GWL_USERDATA.
  SetWindowLongW(hwnd, GWL_WNDPROC, previous);
  EXPECT_EQ(GetWindowLongW(hwnd, GWL_WNDPROC), previous);
}

TEST_F(WindowLongs, LongsArePointerSizedAndStylesAnnounced) {
  HWND hwnd = Top();
  HWND child = Child(hwnd, 42, 0, 0, 5, 5);
  // Needs more than 32 bits: cut to 32 it would read back as 0x56789ABC, so the comparison catches
  // any narrowing on the way in or out.
  const LONG_PTR big = static_cast<LONG_PTR>(0x123456789ABCLL);
  EXPECT_EQ(SetWindowLongW(hwnd, GWL_USERDATA, big), 0);
  EXPECT_EQ(GetWindowLongW(hwnd, GWL_USERDATA), big);
  EXPECT_EQ(GetWindowLongW(child, GWL_ID), 42);
  EXPECT_EQ(GetDlgCtrlID(child), 42);
  EXPECT_EQ(GetWindowLongW(child, GWL_HWNDPARENT), reinterpret_cast<LONG_PTR>(hwnd));
  EXPECT_TRUE(GetWindowLongW(child, GWL_STYLE) & WS_CHILD);
  Recorder::Get().log.clear();
  const LONG_PTR style = GetWindowLongW(hwnd, GWL_STYLE);
  // SetWindowLongW returns the value it replaces, hence the style without the new bit; the next
  // line reads the changed one.
  EXPECT_EQ(SetWindowLongW(hwnd, GWL_STYLE, style | 0x10000), style);
  EXPECT_EQ(GetWindowLongW(hwnd, GWL_STYLE), style | 0x10000);
  EXPECT_EQ(Recorder::Get().Messages({WM_STYLECHANGING, WM_STYLECHANGED}),
            (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
  // Zero is also a legitimate stored value, so only the last error tells a failed read from a
  // successful one. It has to be cleared beforehand for that to work.
  SetLastError(0);
  EXPECT_EQ(GetWindowLongW(hwnd, 0), 0);  // no extra bytes in the class
  EXPECT_NE(GetLastError(), 0u);
}

using WindowGeometry = UserTest;

// Child positions are relative to the parent's client area and add up: grand lies at 100 + 10 + 5
// = 115 across and 50 + 20 + 6 = 76 down, and its width of 10 puts the right edge at 125.
TEST_F(WindowGeometry, RectanglesAndMappingFollowTheParents) {
  HWND top = Top(100, 50, 300, 200);
  HWND child = Child(top, 1, 10, 20, 100, 50);
  HWND grand = Child(child, 2, 5, 6, 10, 10);
  RECT r{};
  GetWindowRect(grand, &r);
  EXPECT_EQ(r.left, 115);
  EXPECT_EQ(r.top, 76);
  EXPECT_EQ(r.right, 125);
  GetClientRect(child, &r);
  EXPECT_EQ(r.right, 100);
  EXPECT_EQ(r.bottom, 50);
  POINT p{0, 0};
  ClientToScreen(grand, &p);
  EXPECT_EQ(p.x, 115);
  // Takes top's origin off again: 115 - 100 = 15 and 76 - 50 = 26.
  ScreenToClient(top, &p);
  EXPECT_EQ(p.x, 15);
  EXPECT_EQ(p.y, 26);
  POINT pts[2] = {{0, 0}, {1, 1}};
  // The return value packs the shift applied to each point, x in the low word and y in the high
  // word. With a shift of (15, 26), the point (1, 1) becomes (16, 27).
  const int offset = MapWindowPoints(grand, top, pts, 2);
  EXPECT_EQ(pts[1].x, 16);
  EXPECT_EQ(LOWORD(offset), 15);
  EXPECT_EQ(HIWORD(offset), 26);
  // WindowFromPoint takes screen coordinates and descends to the innermost window, whereas
  // ChildWindowFromPoint below takes client coordinates of top and returns top itself where no
  // child lies.
  EXPECT_EQ(WindowFromPoint(POINT{116, 77}), grand);
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{11, 21}), child);
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{1, 1}), top);
}

TEST_F(WindowGeometry, SetWindowPosMovesSizesAndStacks) {
  HWND a = Top(0, 0, 50, 50);
  HWND b = Top(0, 0, 50, 50);
  Recorder::Get().log.clear();
  // SWP_NOZORDER makes the null insert-after argument irrelevant, so a stays beneath b. The bottom
  // edge is 6 + 80 = 86.
  ASSERT_TRUE(SetWindowPos(a, nullptr, 5, 6, 70, 80, SWP_NOZORDER));
  RECT r{};
  GetWindowRect(a, &r);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.bottom, 86);
  EXPECT_EQ(Recorder::Get().Messages({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}, a),
            (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
  // b is on top; making a topmost puts it above.
  EXPECT_EQ(WindowFromPoint(POINT{10, 10}), b);
  SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_TRUE(GetWindowLongW(a, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(WindowFromPoint(POINT{10, 10}), a);
  BringWindowToTop(b);
  EXPECT_EQ(WindowFromPoint(POINT{10, 10}), a);  // a stays above: it is topmost
  Recorder::Get().log.clear();
  // With moving, sizing and stacking all switched off, a frame change alone must not produce
  // WM_MOVE or WM_SIZE.
  SetWindowPos(a, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  EXPECT_EQ(Recorder::Get().Count(WM_MOVE, a) + Recorder::Get().Count(WM_SIZE, a), 0);
  MoveWindow(b, 1, 2, 3, 4, TRUE);
  GetWindowRect(b, &r);
  // Left 1 plus width 3.
  EXPECT_EQ(r.right, 4);
}

TEST_F(WindowGeometry, RelationsAndZOrderOfChildren) {
  HWND top = Top();
  HWND c1 = Child(top, 1, 0, 0, 5, 5);
  HWND c2 = Child(top, 2, 0, 0, 5, 5);
  HWND c3 = Child(top, 3, 0, 0, 5, 5);
  // New children are placed behind their existing siblings, so the walk from GW_CHILD through
  // GW_HWNDNEXT follows the order of creation.
  EXPECT_EQ(GetWindow(top, GW_CHILD), c1);
  EXPECT_EQ(GetWindow(c1, GW_HWNDNEXT), c2);
  EXPECT_EQ(GetWindow(c3, GW_HWNDNEXT), nullptr);
  EXPECT_EQ(GetWindow(c3, GW_HWNDPREV), c2);
  EXPECT_EQ(GetWindow(c2, GW_HWNDLAST), c3);
  EXPECT_EQ(GetParent(c2), top);
  EXPECT_TRUE(IsChild(top, c2));
  EXPECT_EQ(GetDlgItem(top, 3), c3);
  EXPECT_EQ(GetDlgItem(top, 4), nullptr);
  // The owner passed is the child c2, but the window is recorded as owned by c2's top-level
  // ancestor.
  HWND owned = Top(0, 0, 5, 5, WS_POPUP, 0, c2);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), top);  // owners are top-level windows
  EXPECT_EQ(GetParent(owned), top);
  HWND overlapped = Top(0, 0, 5, 5, WS_OVERLAPPED);
  EXPECT_EQ(GetParent(overlapped), nullptr);
}

using DefaultWindowProc = UserTest;

TEST_F(DefaultWindowProc, TextCloseAndBackground) {
  HWND hwnd = Top();
  EXPECT_TRUE(SetWindowTextW(hwnd, u"Hello there"));
  EXPECT_EQ(GetWindowTextLengthW(hwnd), 11);
  WCHAR text[6];
  // Six places leave room for five characters and the terminator, so the eleven-character title is
  // cut to "Hello".
  EXPECT_EQ(GetWindowTextW(hwnd, text, 6), 5);
  EXPECT_EQ(std::u16string(text), u"Hello");
  // No hook answers WM_CLOSE, so it reaches DefWindowProcW, which destroys the window.
  SendMessageW(hwnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(DefaultWindowProc, F1RaisesHelpThatClimbsToTheParent) {
  HWND top = Top();
  HWND child = Child(top, 7, 0, 0, 5, 5);
  HELPINFO seen{};
  // The HELPINFO is copied because the pointer in lParam is good only while the message is
  // handled. Returning false matters too: it is DefWindowProcW that passes the help request on to
  // the parent.
  Recorder::Get().hook = [&](HWND hwnd, UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
    if (msg == WM_HELP && hwnd == top) seen = *reinterpret_cast<HELPINFO*>(lParam);
    return false;
  };
  SetFocus(child);
  Pump();
  z::display::headless::PressKey(VK_F1);
  Pump();
  EXPECT_EQ(Recorder::Get().Count(WM_KEYF1, child), 1);
  EXPECT_EQ(Recorder::Get().Count(WM_HELP, child), 1);
  EXPECT_EQ(Recorder::Get().Count(WM_HELP, top), 1);
  // Although top receives this message, the record still names the child where the help request
  // began.
  EXPECT_EQ(seen.iCtrlId, 7);
  EXPECT_EQ(seen.hItemHandle, child);
}

TEST_F(DefaultWindowProc, ShowAndEnableReportThePreviousState) {
  HWND top = Top();
  HWND child = Child(top, 1, 0, 0, 5, 5, 0);
  EXPECT_FALSE(IsWindowVisible(child));
  // ShowWindow returns whether the window was visible before the call, not whether it succeeded.
  EXPECT_FALSE(ShowWindow(child, SW_SHOW));
  EXPECT_TRUE(ShowWindow(child, SW_HIDE));
  ShowWindow(child, SW_SHOW);
  ShowWindow(top, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(child));  // its parent is hidden
  // Hiding the parent leaves the child's own WS_VISIBLE bit alone; IsWindowVisible is false only
  // because it also looks at the ancestors.
  EXPECT_TRUE(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE);
  ShowWindow(top, SW_SHOW);
  SetFocus(child);
  EXPECT_EQ(GetFocus(), child);
  // EnableWindow returns whether the window was disabled before: false here, true when it is
  // enabled again below.
  EXPECT_FALSE(EnableWindow(child, FALSE));
  EXPECT_FALSE(IsWindowEnabled(child));
  EXPECT_EQ(GetFocus(), nullptr);  // a disabled window loses the focus
  EXPECT_EQ(SetFocus(child), nullptr);
  EXPECT_TRUE(EnableWindow(child, TRUE));
  EXPECT_EQ(Recorder::Get().Count(WM_ENABLE, child), 2);
}

using WindowFocus = UserTest;

TEST_F(WindowFocus, FocusChangesTellBothWindows) {
  HWND top = Top();
  HWND a = Child(top, 1, 0, 0, 5, 5);
  HWND b = Child(top, 2, 0, 0, 5, 5);
  SetFocus(a);
  // Cleared after a has the focus, since the checks below index the log directly and demand
  // exactly two entries.
  Recorder::Get().log.clear();
  EXPECT_EQ(SetFocus(b), a);
  ASSERT_EQ(Recorder::Get().log.size(), 2u);
  EXPECT_EQ(Recorder::Get().log[0].hwnd, a);
  EXPECT_EQ(Recorder::Get().log[0].msg, static_cast<UINT>(WM_KILLFOCUS));
  // Each message names the other window: the loser learns who gets the focus and the winner who
  // had it.
  EXPECT_EQ(Recorder::Get().log[0].wParam, reinterpret_cast<WPARAM>(b));
  EXPECT_EQ(Recorder::Get().log[1].hwnd, b);
  EXPECT_EQ(Recorder::Get().log[1].msg, static_cast<UINT>(WM_SETFOCUS));
  EXPECT_EQ(Recorder::Get().log[1].wParam, reinterpret_cast<WPARAM>(a));
  DestroyWindow(b);
  EXPECT_EQ(GetFocus(), top);  // focus goes to the parent of a destroyed window
}

TEST_F(WindowFocus, CaptureIsReleasedWithNotice) {
  HWND top = Top();
  HWND a = Child(top, 1, 0, 0, 5, 5);
  EXPECT_EQ(SetCapture(a), nullptr);
  EXPECT_EQ(GetCapture(), a);
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
  // Counted without pumping, so the notice must be sent during ReleaseCapture and not posted.
  EXPECT_EQ(Recorder::Get().Count(WM_CAPTURECHANGED, a), 1);
}

TEST_F(WindowFocus, ActivationMovesBetweenTopLevelWindows) {
  HWND a = Top();
  HWND b = Top();
  // Top() shows its windows, and showing one activates it, so the one created last is active.
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(GetForegroundWindow(), b);
  Recorder::Get().log.clear();
  SetForegroundWindow(a);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetForegroundWindow(), a);
  EXPECT_EQ(Recorder::Get().Pairs({WM_ACTIVATE}),
            (std::vector<std::pair<HWND, UINT>>{{b, WM_ACTIVATE}, {a, WM_ACTIVATE}}));
  // Destroying the active owned window activates its owner.
  HWND owned = Top(0, 0, 5, 5, WS_POPUP | WS_VISIBLE, 0, b);
  EXPECT_EQ(GetActiveWindow(), owned);
  DestroyWindow(owned);
  // Before owned appeared a was active, so returning to b shows that the owner is preferred to the
  // previously active window.
  EXPECT_EQ(GetActiveWindow(), b);
}

using WindowFinding = UserTest;

TEST_F(WindowFinding, FindWindowEnumWindowsAndOwners) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"Findable";
  RegisterClassW(&wc);
  HWND hwnd = CreateWindowExW(0, u"Findable", u"Title", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
  created_.push_back(hwnd);
  // A null class or title matches anything, and the class name ignores case. The window was
  // created without WS_VISIBLE, so hidden windows are found too.
  EXPECT_EQ(FindWindowW(u"findable", nullptr), hwnd);
  EXPECT_EQ(FindWindowW(u"Findable", u"Title"), hwnd);
  EXPECT_EQ(FindWindowW(nullptr, u"Title"), hwnd);
  EXPECT_EQ(FindWindowW(u"Findable", u"Other"), nullptr);
  EXPECT_EQ(FindWindowW(u"Nothing like it", nullptr), nullptr);
  int seen = 0;
  struct Search {
    HWND wanted;
    int* seen;
  } search{hwnd, &seen};
  // The callback captures nothing and gets its state through the LPARAM. Returning FALSE on the
  // match ends the enumeration, so the counter stops at 1.
  EnumWindows(
      [](HWND h, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        if (h != s->wanted) return TRUE;
        ++*s->seen;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  EXPECT_EQ(seen, 1);
  DWORD pid = 0;
  EXPECT_EQ(GetWindowThreadProcessId(hwnd, &pid), GetCurrentThreadId());
  EXPECT_EQ(pid, GetCurrentProcessId());
  DestroyWindow(hwnd);
  EXPECT_EQ(FindWindowW(u"Findable", nullptr), nullptr);
}

using Cursors = UserTest;

TEST_F(Cursors, TheWaitCursorIsShownAndPutBack) {
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
  ASSERT_TRUE(arrow && wait && arrow != wait);
  EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(1)), nullptr);
  // The cursor outlives a test, as TearDown doesn't reset it. This check relies on the arrow being
  // current at the start, and the test puts it back at the end.
  const HCURSOR kept = GetCursor();
  EXPECT_EQ(kept, arrow);  // the arrow until someone sets another
  EXPECT_EQ(SetCursor(wait), arrow);
  EXPECT_EQ(z::display::headless::CurrentCursor(), z::display::PointerShape::Wait);
  SetCursor(kept);
  EXPECT_EQ(z::display::headless::CurrentCursor(), z::display::PointerShape::Arrow);
}

TEST_F(Cursors, ClassCursorsAreSetAsThePointerMovesOverTheWindow) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hCursor = LoadCursorW(nullptr, IDC_CROSS);
  wc.lpszClassName = u"Crossed";
  RegisterClassW(&wc);
  HWND hwnd = CreateWindowExW(0, u"Crossed", u"", WS_POPUP | WS_VISIBLE, 100, 100, 50, 50, nullptr, nullptr, nullptr,
                              nullptr);
  created_.push_back(hwnd);
  // The point lies inside the window, which spans 100 to 150 both ways. The cursor changes only
  // when Pump handles the mouse input and DefWindowProcW applies the class cursor.
  z::display::headless::MoveMouse(110, 110);
  Pump();
  EXPECT_EQ(GetCursor(), wc.hCursor);
  POINT p{};
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 110);
  // Restores the arrow for tests that expect to start with it.
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}

}  // namespace
}  // namespace z::test
