// The dialog manager on the headless display: creation from templates, the
// dialog procedure's conventions, modal and modeless loops, the keyboard of
// IsDialogMessageW (with probe controls that answer WM_GETDLGCODE as a test
// wants) and the item helpers.
#include <gtest/gtest.h>

#include "platform/display/headless/headless_input.h"
#include "tests/platform/user/dialog_template_builder.h"
#include "tests/platform/user/user_fixture.h"

namespace z::test {
namespace {

namespace headless = z::display::headless;

// Probe controls: the dialog code comes from the window's user data (set
// from the style: push buttons answer as the dialog manager expects);
// everything they get is recorded.
struct ProbeLog {
  // One log for all probes, in order of arrival. The handle in each entry tells the controls
  // apart.
  std::vector<Received> log;
  // Shared by all probes too, so a test can follow the check state of one button at a time.
  LRESULT checkState = 0;
  int Count(HWND hwnd, UINT msg) const {
    int n = 0;
    for (const auto& r : log) n += r.hwnd == hwnd && r.msg == msg;
    return n;
  }
};
ProbeLog probes;

// An edit-like probe keeps characters and arrows and has its text selected on focus. It does not
// ask for Tab or Enter, which stay with the dialog.
constexpr LRESULT kEditLike = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;

// Records a message before acting on it, then plays the part chosen by the style. What it doesn't
// handle, such as setting and reading text, goes to the default procedure.
LRESULT ProbeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  probes.log.push_back({hwnd, msg, wParam, lParam});
  switch (msg) {
    case WM_CREATE: {
      const DWORD style = reinterpret_cast<CREATESTRUCTW*>(lParam)->style;
      LRESULT code = 0;
      if (style & 0x1000) code = kEditLike;      // test's own bit: an edit-like probe
      if (style & 0x2000) code = DLGC_WANTTAB;   // keeps Tab for itself
      if (style & 0x4000) code = DLGC_WANTMESSAGE;
      // BS_PUSHBUTTON is 0, so the low four bits alone would also match an edit-like probe with
      // style 0x1000. The second test keeps the probes with a bit of their own out. WS_TABSTOP and
      // WS_GROUP lie above these bits and do not disturb it.
      if ((style & 0xF) == BS_PUSHBUTTON && !(style & 0xF000)) code = DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if ((style & 0xF) == BS_DEFPUSHBUTTON && !(style & 0xF000)) code = DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if ((style & 0xF) == BS_AUTORADIOBUTTON) code = DLGC_BUTTON | DLGC_RADIOBUTTON;
      SetWindowLongW(hwnd, GWL_USERDATA, code);
      return 0;
    }
    case WM_GETDLGCODE: return GetWindowLongW(hwnd, GWL_USERDATA);
    case BM_SETSTYLE: {
      // The two default-button bits exclude each other, so both are cleared before one is set. The
      // remaining bits of the dialog code survive.
      LRESULT code = GetWindowLongW(hwnd, GWL_USERDATA) & ~(DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
      SetWindowLongW(hwnd, GWL_USERDATA, code | (wParam == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON));
      return 0;
    }
    case BM_SETCHECK: probes.checkState = static_cast<LRESULT>(wParam); return 0;
    case BM_GETCHECK: return probes.checkState;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

// Records what the dialog procedure gets and holds the answer a test plugs in. Nested dialogs
// share both.
struct DialogLog {
  std::vector<Received> log;
  std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> answer;
  // The ids of the WM_COMMAND messages in order of arrival; the notification code in the high word
  // is dropped.
  std::vector<WORD> Commands() const {
    std::vector<WORD> ids;
    for (const auto& r : log) {
      if (r.msg == WM_COMMAND) ids.push_back(LOWORD(r.wParam));
    }
    return ids;
  }
};
DialogLog dialogs;

INT_PTR DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  dialogs.log.push_back({hwnd, msg, wParam, lParam});
  // Without an answer function each message counts as unhandled, and the dialog manager's default
  // behaviour shows.
  return dialogs.answer ? dialogs.answer(hwnd, msg, wParam, lParam) : FALSE;
}

// Registers the probe class, starts each test with empty logs, and offers a modeless dialog with a
// message loop to drive it by keyboard.
class DialogManager : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    WNDCLASSW wc{};
    wc.lpfnWndProc = ProbeProc;
    wc.lpszClassName = u"probe";
    RegisterClassW(&wc);
    probes = ProbeLog{};
    dialogs = DialogLog{};
  }
  void TearDown() override {
    // Some tests destroy the dialog themselves, so the handle is checked first. The dialog goes
    // before the base fixture is torn down.
    if (dialog_ && IsWindow(dialog_)) DestroyWindow(dialog_);
    UserTest::TearDown();
  }

  // A, B (disabled), C (push), D (no tab stop), E (hidden), F (default push,
  // IDOK); then a group G1..G3 of radio buttons and H after it.
  static DialogTemplateBuilder KeyboardTemplate() {
    // The items come in tab order, and WS_GROUP on G1 and on H bounds the radio group. The builder
    // makes each item visible, so a test that needs E hidden has to hide it.
    DialogTemplateBuilder t(WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 10, 10, 200, 120, u"Keys");
    t.Item(u"probe", u"A", 10, 0x1000 | WS_TABSTOP | WS_GROUP, 4, 4, 60, 12)
        .Item(u"probe", u"B", 11, WS_TABSTOP | WS_DISABLED | 0x1000, 4, 20, 60, 12)
        .Item(u"probe", u"C", 12, BS_PUSHBUTTON | WS_TABSTOP, 4, 36, 60, 12)
        .Item(u"probe", u"D", 13, 0x1000, 4, 52, 60, 12)
        .Item(u"probe", u"E", 14, WS_TABSTOP | 0x1000, 4, 68, 60, 12)
        .Item(u"probe", u"F", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 4, 84, 60, 12)
        .Item(u"probe", u"G1", 21, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 100, 4, 60, 12)
        .Item(u"probe", u"G2", 22, BS_AUTORADIOBUTTON, 100, 20, 60, 12)
        .Item(u"probe", u"G3", 23, BS_AUTORADIOBUTTON, 100, 36, 60, 12)
        .Item(u"probe", u"H", 24, 0x1000 | WS_GROUP, 100, 52, 60, 12);
    return t;
  }

  // dialog_ is set only when creation returns. During WM_INITDIALOG it is still null, so answer
  // functions must use the handle they are given.
  HWND Modeless(const DialogTemplateBuilder& t, LPARAM param = 0) {
    dialog_ = CreateDialogIndirectParamW(nullptr, t.Get(), nullptr, DialogProc, param);
    return dialog_;
  }
  // The modeless loop of a program: dialog messages first.
  void RunDialogLoop() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // A true result means that the message has been dealt with; dispatching it again would
      // handle it twice.
      if (!IsDialogMessageW(dialog_, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
  }
  // Queues the key and handles everything that follows from it, so a test can check the effects
  // right away.
  void Press(UINT vk, UINT modifiers = 0) {
    headless::PressKey(vk, modifiers);
    RunDialogLoop();
  }
  HWND Item(int id) const { return GetDlgItem(dialog_, id); }

  HWND dialog_ = nullptr;
};

TEST_F(DialogManager, InitialisationSendsTheFontThenTheParameterAndFocusesTheFirstTabStop) {
  DialogTemplateBuilder t = KeyboardTemplate();
  // TRUE for WM_INITDIALOG asks the dialog manager to set the focus to the candidate passed in
  // wParam.
  dialogs.answer = [](HWND, UINT msg, WPARAM, LPARAM) -> INT_PTR { return msg == WM_INITDIALOG; };
  HWND dialog = Modeless(t, 1234);
  ASSERT_TRUE(dialog);
  std::vector<UINT> order;
  WPARAM focusCandidate = 0;
  LPARAM param = 0;
  for (const auto& r : dialogs.log) {
    if (r.msg == WM_SETFONT || r.msg == WM_INITDIALOG) order.push_back(r.msg);
    if (r.msg == WM_INITDIALOG) focusCandidate = r.wParam, param = r.lParam;
  }
  // Controls may measure text in WM_INITDIALOG, so the font has to be there first.
  EXPECT_EQ(order, (std::vector<UINT>{WM_SETFONT, WM_INITDIALOG}));
  EXPECT_EQ(param, 1234);
  EXPECT_EQ(reinterpret_cast<HWND>(focusCandidate), Item(10));
  EXPECT_EQ(GetFocus(), Item(10));
  EXPECT_GE(probes.Count(Item(10), 0x00B1), 1);  // the edit-like item's text is selected
  EXPECT_TRUE(IsWindowVisible(dialog));
  const LRESULT font = SendMessageW(dialog, WM_GETFONT, 0, 0);
  EXPECT_NE(font, 0);
  for (int id : {10, 11, IDOK, 24}) {
    // Each item gets the font exactly once, the disabled one included.
    ASSERT_EQ(probes.Count(Item(id), WM_SETFONT), 1);
  }
  WCHAR cls[16];
  GetClassNameW(dialog, cls, 16);
  EXPECT_EQ(std::u16string(cls), u"#32770");
}

TEST_F(DialogManager, AProcedureThatSetsTheFocusItselfKeepsIt) {
  dialogs.answer = [](HWND hwnd, UINT msg, WPARAM, LPARAM) -> INT_PTR {
    if (msg != WM_INITDIALOG) return FALSE;
    SetFocus(GetDlgItem(hwnd, 12));
    // FALSE tells the dialog manager to leave the focus on C; TRUE would move it to A.
    return FALSE;
  };
  Modeless(KeyboardTemplate());
  EXPECT_EQ(GetFocus(), Item(12));
}

TEST_F(DialogManager, DialogUnitsComeFromTheFontAndCentringFromTheScreen) {
  DialogTemplateBuilder t(WS_POPUP | DS_CENTER, 0, 0, 0, 100, 50, u"Units");
  t.Item(u"probe", u"x", 1, 0, 10, 20, 40, 12);
  HWND dialog = Modeless(t);
  // The item's template values as edges, in dialog units: 10 + 40 = 50 and 20 + 12 = 32.
  // MapDialogRect turns them into the pixels the item should have.
  RECT expected{10, 20, 50, 32};
  ASSERT_TRUE(MapDialogRect(dialog, &expected));
  RECT item{};
  GetWindowRect(Item(1), &item);
  POINT topLeft{item.left, item.top};
  // The item's rectangle is in screen coordinates, while the mapped one is relative to the
  // dialog's client area.
  ScreenToClient(dialog, &topLeft);
  EXPECT_EQ(topLeft.x, expected.left);
  EXPECT_EQ(topLeft.y, expected.top);
  EXPECT_EQ(item.right - item.left, expected.right - expected.left);
  EXPECT_EQ(item.bottom - item.top, expected.bottom - expected.top);
  // An 8-point sans face: about 5-7 pixels a character, 11-16 a line.
  RECT unit{0, 0, 4, 8};
  // 4 by 8 dialog units are exactly one average character by one line, so the result shows the
  // base units themselves.
  MapDialogRect(dialog, &unit);
  EXPECT_GE(unit.right, 4);
  EXPECT_LE(unit.right, 9);
  EXPECT_GE(unit.bottom, 10);
  EXPECT_LE(unit.bottom, 18);
  RECT r{};
  GetWindowRect(dialog, &r);
  // A centre of 320, 240 is that of a 640 by 480 screen. One pixel is allowed for the halving of
  // odd sizes.
  EXPECT_NEAR(r.left + (r.right - r.left) / 2, 320, 1);
  EXPECT_NEAR(r.top + (r.bottom - r.top) / 2, 240, 1);
  EXPECT_FALSE(IsWindowVisible(dialog));  // no WS_VISIBLE in the template
}

// For most messages TRUE only means handled, and the result is read from DWL_MSGRESULT. For a few,
// such as the WM_CTLCOLOR family, the returned value itself is the result.
TEST_F(DialogManager, ResultsGoThroughTheResultSlotExceptWhereTheValueIsTheAnswer) {
  HBRUSH brush = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  dialogs.answer = [brush](HWND hwnd, UINT msg, WPARAM, LPARAM) -> INT_PTR {
    if (msg == WM_NOTIFY) {
      SetWindowLongW(hwnd, DWL_MSGRESULT, 77);
      return TRUE;
    }
    if (msg == WM_CTLCOLORSTATIC) return reinterpret_cast<INT_PTR>(brush);
    if (msg == WM_USER + 20) return TRUE;  // handled, no result set
    return FALSE;
  };
  HWND dialog = Modeless(KeyboardTemplate());
  NMHDR header{Item(10), 10, 1};
  EXPECT_EQ(SendMessageW(dialog, WM_NOTIFY, 10, reinterpret_cast<LPARAM>(&header)), 77);
  EXPECT_EQ(SendMessageW(dialog, WM_CTLCOLORSTATIC, 0, 0), reinterpret_cast<LRESULT>(brush));
  // The slot still held 77 from WM_NOTIFY unless it is cleared for each message, so 0 shows that
  // no old result leaks through.
  EXPECT_EQ(SendMessageW(dialog, WM_USER + 20, 0, 0), 0);
  // The default id comes from F, the item created with BS_DEFPUSHBUTTON.
  EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
  SendMessageW(dialog, DM_SETDEFID, 12, 0);
  EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0), MAKELONG(12, DC_HASDEFID));
  // An unhandled close becomes the Cancel command.
  SendMessageW(dialog, WM_CLOSE, 0, 0);
  // The command is posted and not sent, so the queue has to run before it can be seen. The dialog
  // stays open because no procedure acts on it.
  RunDialogLoop();
  EXPECT_EQ(dialogs.Commands(), std::vector<WORD>{IDCANCEL});
  EXPECT_TRUE(IsWindow(dialog));
}

TEST_F(DialogManager, TabAndShiftTabVisitUsableTabStopsInOrder) {
  Modeless(KeyboardTemplate());
  // The template cannot hide E, since the builder adds WS_VISIBLE to each item.
  ShowWindow(Item(14), SW_HIDE);
  // The procedure answered FALSE to WM_INITDIALOG here but set no focus of its own, and the dialog
  // still starts on A.
  ASSERT_EQ(GetFocus(), Item(10));
  Press(VK_TAB);
  EXPECT_EQ(GetFocus(), Item(12));  // B is disabled
  Press(VK_TAB);
  EXPECT_EQ(GetFocus(), Item(IDOK));  // D has no tab stop, E is hidden
  Press(VK_TAB);
  // G1 is the only tab stop of its group. G2, G3 and H have none, so the next Tab wraps round to
  // A.
  EXPECT_EQ(GetFocus(), Item(21));
  Press(VK_TAB);
  EXPECT_EQ(GetFocus(), Item(10));  // round again
  Press(VK_TAB, display::kModShift);
  EXPECT_EQ(GetFocus(), Item(21));
  EXPECT_EQ(dialogs.Commands(), std::vector<WORD>{});
}

// Four keys give four commands and leave the dialog open, because nothing handles them: IDOK from
// the default button, IDCANCEL, C by focus, and C as the new default.
TEST_F(DialogManager, EnterPressesTheDefaultOrTheFocusedPushButtonAndEscapeCancels) {
  Modeless(KeyboardTemplate());
  Press(VK_RETURN);  // focus on the edit-like A: the default button
  Press(VK_ESCAPE);
  SetFocus(Item(12));
  Press(VK_RETURN);  // a focused push button answers for itself
  // The focus returns to A, so the last Enter reaches C only through its new rank as default.
  SendMessageW(dialog_, DM_SETDEFID, 12, 0);
  SetFocus(Item(10));
  Press(VK_RETURN);
  EXPECT_EQ(dialogs.Commands(), (std::vector<WORD>{IDOK, IDCANCEL, 12, 12}));
  for (const auto& r : dialogs.log) {
    if (r.msg != WM_COMMAND) continue;
    if (LOWORD(r.wParam) == IDCANCEL) {
      EXPECT_EQ(r.lParam, 0);  // there is no Cancel item
    } else if (LOWORD(r.wParam) == 12) {
      EXPECT_EQ(reinterpret_cast<HWND>(r.lParam), Item(12));
    }
  }
  EXPECT_EQ(probes.Count(Item(10), WM_CHAR), 0);  // the dialog took Enter; no character was typed
}

TEST_F(DialogManager, TheDefaultButtonFollowsTheFocusAmongPushButtons) {
  Modeless(KeyboardTemplate());
  Press(VK_TAB);  // from A to C
  // The dialog manager passes the default on with BM_SETSTYLE, which the probes store in their
  // user data.
  EXPECT_EQ(GetWindowLongW(Item(12), GWL_USERDATA) & DLGC_DEFPUSHBUTTON, DLGC_DEFPUSHBUTTON);
  EXPECT_EQ(GetWindowLongW(Item(IDOK), GWL_USERDATA) & DLGC_DEFPUSHBUTTON, 0);
  Press(VK_TAB, display::kModShift);  // back to A: F is the default again
  EXPECT_EQ(GetWindowLongW(Item(IDOK), GWL_USERDATA) & DLGC_DEFPUSHBUTTON, DLGC_DEFPUSHBUTTON);
  EXPECT_EQ(GetWindowLongW(Item(12), GWL_USERDATA) & DLGC_DEFPUSHBUTTON, 0);
}

TEST_F(DialogManager, ControlsKeepTheKeysTheyAskFor) {
  DialogTemplateBuilder t(WS_POPUP | WS_VISIBLE, 0, 0, 0, 100, 60, u"Wants");
  // Both items are tab stops, so without their special dialog codes Tab would leave the first one,
  // and Enter and Escape would become commands.
  t.Item(u"probe", u"tabs", 1, 0x2000 | WS_TABSTOP, 0, 0, 40, 10)
      .Item(u"probe", u"all", 2, 0x4000 | WS_TABSTOP, 0, 20, 40, 10);
  Modeless(t);
  ASSERT_EQ(GetFocus(), Item(1));
  Press(VK_TAB);
  EXPECT_EQ(GetFocus(), Item(1));
  EXPECT_EQ(probes.Count(Item(1), WM_KEYDOWN), 1);
  SetFocus(Item(2));
  Press(VK_RETURN);
  Press(VK_ESCAPE);
  EXPECT_EQ(probes.Count(Item(2), WM_KEYDOWN), 2);
  EXPECT_EQ(dialogs.Commands(), std::vector<WORD>{});
}

// The group runs from G1, which has WS_GROUP, up to but not including H, which opens the next one.
// Down from G1 visits G2, G3 and G1 again; Up then wraps to G3.
TEST_F(DialogManager, ArrowKeysMoveInsideTheGroupAndClickRadioButtons) {
  Modeless(KeyboardTemplate());
  SetFocus(Item(21));
  Press(VK_DOWN);
  EXPECT_EQ(GetFocus(), Item(22));
  // Moving to a radio button also clicks it, which is how a real one would become checked.
  EXPECT_EQ(probes.Count(Item(22), BM_CLICK), 1);
  Press(VK_DOWN);
  Press(VK_DOWN);
  EXPECT_EQ(GetFocus(), Item(21));  // the group wraps before H
  Press(VK_UP);
  EXPECT_EQ(GetFocus(), Item(23));
  SetFocus(Item(10));
  Press(VK_DOWN);  // A wants its arrows
  EXPECT_EQ(GetFocus(), Item(10));
}

TEST_F(DialogManager, F1InADialogReachesTheDialogAsHelp) {
  Modeless(KeyboardTemplate());
  Press(VK_F1);
  int helps = 0;
  for (const auto& r : dialogs.log) helps += r.msg == WM_HELP;
  // Exactly one: releasing the key must not ask for help a second time.
  EXPECT_EQ(helps, 1);
}

TEST_F(DialogManager, AModalDialogDisablesItsOwnerAndReturnsTheEndResult) {
  HWND owner = Top();
  HWND child = Child(owner, 5, 0, 0, 10, 10);
  bool ownerDisabledInside = false;
  dialogs.answer = [&](HWND hwnd, UINT msg, WPARAM, LPARAM) -> INT_PTR {
    if (msg == WM_INITDIALOG) {
      ownerDisabledInside = !IsWindowEnabled(owner);
      // Posting puts off the end until the modal loop runs, so the test covers the loop and not
      // only the creation.
      PostMessageW(hwnd, WM_USER + 7, 0, 0);
      return TRUE;
    }
    if (msg == WM_USER + 7) {
      EndDialog(hwnd, 42);
      return TRUE;
    }
    return FALSE;
  };
  DialogTemplateBuilder t(WS_POPUP | WS_CAPTION, 0, 0, 0, 80, 40, u"Modal");
  t.Item(u"probe", u"A", 10, WS_TABSTOP, 0, 0, 20, 10);
  // A child is passed as owner on purpose: its top-level window is the one that must be disabled,
  // enabled and made active again.
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, t.Get(), child, DialogProc, 0), 42);
  EXPECT_TRUE(ownerDisabledInside);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(FindWindowW(u"#32770", u"Modal"), nullptr);
  EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(DialogManager, ModalDialogsNestAndAQuitEndsThemForTheOuterLoop) {
  DialogTemplateBuilder outer(WS_POPUP | WS_VISIBLE, 0, 0, 0, 80, 40, u"Outer");
  DialogTemplateBuilder inner(WS_POPUP | WS_VISIBLE, 0, 0, 0, 40, 20, u"Inner");
  INT_PTR innerResult = 0;
  dialogs.answer = [&](HWND hwnd, UINT msg, WPARAM, LPARAM lParam) -> INT_PTR {
    if (msg != WM_INITDIALOG) return FALSE;
    // Both dialogs share one procedure, and the creation parameter tells them apart: 1 opens the
    // inner dialog, another value ends at once.
    if (lParam == 1) {
      // Runs the inner dialog while the outer one is still in WM_INITDIALOG. The call returns only
      // after the inner has ended and its owner is enabled again.
      innerResult = DialogBoxIndirectParamW(nullptr, inner.Get(), hwnd, DialogProc, 2);
      EXPECT_TRUE(IsWindowEnabled(hwnd));
      EndDialog(hwnd, 1);
    } else {
      EXPECT_FALSE(IsWindowEnabled(GetWindow(hwnd, GW_OWNER)));
      EndDialog(hwnd, 2);
    }
    return TRUE;
  };
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, outer.Get(), nullptr, DialogProc, 1), 1);
  EXPECT_EQ(innerResult, 2);

  dialogs.answer = [](HWND, UINT msg, WPARAM, LPARAM) -> INT_PTR {
    if (msg == WM_INITDIALOG) PostQuitMessage(9);
    return FALSE;
  };
  // The quit ends the dialog without EndDialog, hence -1. The modal loop has to post it again, or
  // the GetMessageW below would never learn of it.
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, outer.Get(), nullptr, DialogProc, 0), -1);
  MSG msg{};
  EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.wParam, 9u);
}

TEST_F(DialogManager, AModelessDialogRunsUnderTheProgramsLoopUntilDestroyed) {
  dialogs.answer = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM) -> INT_PTR {
    if (msg == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
      DestroyWindow(hwnd);
      return TRUE;
    }
    // Destroying the dialog is what ends the program's loop below; without this quit GetMessageW
    // would wait forever.
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return FALSE;
  };
  HWND dialog = Modeless(KeyboardTemplate());
  // Queued before the loop starts, so that its first GetMessageW has something to fetch.
  headless::PressKey(VK_ESCAPE);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0)) {
    if (!IsDialogMessageW(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  EXPECT_FALSE(IsWindow(dialog));
}

TEST_F(DialogManager, ItemHelpersReadAndWriteTextNumbersAndChecks) {
  HWND dialog = Modeless(KeyboardTemplate());
  // The last argument asks for signed text, so the bit pattern of -25 is written with its minus
  // sign. The length read back, 3, leaves out the terminating zero.
  EXPECT_TRUE(SetDlgItemInt(dialog, 10, static_cast<UINT>(-25), TRUE));
  WCHAR text[16];
  EXPECT_EQ(GetDlgItemTextW(dialog, 10, text, 16), 3u);
  EXPECT_EQ(std::u16string(text), u"-25");
  BOOL ok = FALSE;
  EXPECT_EQ(static_cast<INT>(GetDlgItemInt(dialog, 10, &ok, TRUE)), -25);
  EXPECT_TRUE(ok);
  EXPECT_EQ(GetDlgItemInt(dialog, 10, &ok, FALSE), 0u);
  EXPECT_FALSE(ok);  // unsigned reading refuses the sign
  // 4000000000 is above the largest signed value, 2147483647, so unsigned writing and reading must
  // not pass through a signed number.
  SetDlgItemInt(dialog, 10, 4000000000u, FALSE);
  EXPECT_EQ(GetDlgItemInt(dialog, 10, &ok, FALSE), 4000000000u);
  SetDlgItemTextW(dialog, 10, u" 12x");
  // The letter after the digits spoils the whole number: the result is 0 with the flag cleared,
  // not 12.
  EXPECT_EQ(GetDlgItemInt(dialog, 10, &ok, FALSE), 0u);
  EXPECT_FALSE(ok);
  EXPECT_EQ(GetDlgItemTextW(dialog, 99, text, 16), 0u);
  // The buffer still held "-25", so a zero here shows that a missing item empties it.
  EXPECT_EQ(text[0], 0);
  EXPECT_FALSE(SetDlgItemTextW(dialog, 99, u"x"));
  EXPECT_EQ(SendDlgItemMessageW(dialog, 99, WM_USER, 0, 0), 0);
  // The probe stores whatever BM_SETCHECK brings, so the third state must come back unchanged.
  EXPECT_TRUE(CheckDlgButton(dialog, 21, BST_INDETERMINATE));
  EXPECT_EQ(IsDlgButtonChecked(dialog, 21), BST_INDETERMINATE);
  EXPECT_FALSE(CheckDlgButton(dialog, 99, BST_CHECKED));
}

TEST_F(DialogManager, AMessageBoxIsAModalDialogOfTheOwner) {
  HWND owner = Top(0, 0, 300, 200);
  // A timer procedure is a plain function pointer and its lambda cannot capture, so the handle is
  // kept in a static. It is reset for repeated runs of the test.
  static HWND seenBox = nullptr;
  seenBox = nullptr;
  // MessageBoxW blocks until the box is answered. The timer runs inside the box's own loop and
  // plays the user.
  SetTimer(owner, 1, 20, [](HWND hwnd, UINT, UINT_PTR, DWORD) {
    HWND box = FindWindowW(u"#32770", u"Ask");
    if (!box || !IsWindowVisible(box)) return;
    // Stopped before acting, so that later ticks don't send the keys and the click again.
    KillTimer(hwnd, 1);
    seenBox = box;
    EXPECT_EQ(GetWindow(box, GW_OWNER), hwnd);
    EXPECT_FALSE(IsWindowEnabled(hwnd));
    EXPECT_TRUE(GetDlgItem(box, IDYES));
    EXPECT_TRUE(GetDlgItem(box, IDNO));
    EXPECT_FALSE(GetDlgItem(box, IDCANCEL));
    // Escape is queued ahead of the click. Were it accepted, the box would end before the click
    // could answer No.
    headless::PressKey(VK_ESCAPE);  // no Cancel button: ignored
    RECT r{};
    GetWindowRect(GetDlgItem(box, IDNO), &r);
    headless::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  });
  EXPECT_EQ(MessageBoxW(owner, u"Overwrite?", u"Ask", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_TRUE(seenBox);
  EXPECT_TRUE(IsWindowEnabled(owner));
  // A lone OK button answers Escape; an owner of another process owns nothing.
  SetTimer(owner, 2, 20, [](HWND hwnd, UINT, UINT_PTR, DWORD) {
    if (!FindWindowW(u"#32770", u"Tell")) return;
    KillTimer(hwnd, 2);
    headless::PressKey(VK_ESCAPE);
  });
  EXPECT_EQ(MessageBoxW(owner, u"Done.", u"Tell", MB_OK), IDOK);
}

}  // namespace
}  // namespace z::test
