// Moving and stretching groups of dialog items.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "tests/ui/test_dialogs.h"
#include "ui/app_instance.h"
#include "ui/dialog.h"
#include "ui/display_info.h"
#include "ui/scaled_bitmap.h"
#include "tests/support/test_support.h"

namespace {
using z::test::kFullDialog;

// A modeless dialog that lives in the fixture, not on the heap.
class StackDialog : public Dialog {
 public:
  StackDialog() : Dialog(kFullDialog, nullptr, nullptr) {}
  void OnFinalMessage() override {}
};

// Gives each test a newly created dialog of known place and size, so moves made by one test do not
// reach another.
class Layout : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    SetAppInstance(GetModuleHandleW(nullptr));
    z::test::RegisterTestDialogs();
  }
  void SetUp() override {
    ASSERT_TRUE(dialog.Create());
    // An origin away from 0,0 makes a mix-up of screen and dialog coordinates visible, and the odd
    // size can leave an odd remainder when an item is centred.
    SetWindowPos(dialog.Window(), nullptr, 100, 100, 301, 201, SWP_NOZORDER);
  }
  void TearDown() override { DestroyWindow(dialog.Window()); }

  // Returns screen coordinates, as DialogRect does, so the two can be subtracted directly.
  // Distances are therefore measured from the dialog's outer frame and not from its client area.
  RECT Screen(int id) {
    RECT r{};
    GetWindowRect(dialog.Item(id), &r);
    return r;
  }
  RECT DialogRect() {
    RECT r{};
    GetWindowRect(dialog.Window(), &r);
    return r;
  }

  StackDialog dialog;
};

TEST_F(Layout, ListsWithNothingToMove) {
  // No list at all counts as success, while a list holding just its terminating 0, or ids the
  // dialog lacks, reports that nothing moved.
  EXPECT_TRUE(dialog.MoveControlGroup(0x11, 0, 0, nullptr));
  const int empty[] = {0};
  EXPECT_FALSE(dialog.MoveControlGroup(0x11, 0, 0, empty));
  const int missing[] = {501, 502, 0};
  EXPECT_FALSE(dialog.MoveControlGroup(0x11, 5, 5, missing));
  EXPECT_FALSE(dialog.StretchControlGroup(0x11, 5, 5, missing));
}

TEST_F(Layout, RulesThatKeepThePlaceChangeNothing) {
  const int group[] = {20, 0};
  // Tops aligned with the group's own item, no horizontal rule.
  EXPECT_FALSE(dialog.MoveControlGroup(0x04, 0, 20, group));
  // With no rule bits set, the distances 3 and 3 have no effect.
  EXPECT_FALSE(dialog.MoveControl(0x00, 3, 3, 20));
}

TEST_F(Layout, GroupMovesAsOneBox) {
  const int group[] = {20, 21, 0};
  // Taken before the move, because the check on item 21 compares its offset from item 20 before
  // and after.
  const RECT a = Screen(20), b = Screen(21);
  const RECT d = DialogRect();
  // 0x11 places the left and top edges of the group's box, 5 and 7 pixels in from the dialog's own
  // edges.
  ASSERT_TRUE(dialog.MoveControlGroup(0x11, 5, 7, group));
  EXPECT_EQ(Screen(20).left, d.left + 5);
  EXPECT_EQ(Screen(20).top, d.top + 7);
  // The second item keeps its place relative to the first.
  EXPECT_EQ(Screen(21).left - Screen(20).left, b.left - a.left);
  EXPECT_EQ(Screen(21).top - Screen(20).top, b.top - a.top);
}

TEST_F(Layout, CentringRoundsTowardsZero) {
  const RECT d = DialogRect();
  // 0x30 centres horizontally and ignores the distances. For an item 40 wide in the 301 wide
  // dialog the offset is (301 - 40) / 2 = 130, the half pixel being dropped.
  ASSERT_TRUE(dialog.MoveControl(0x30, 0, 0, 21));
  const RECT r = Screen(21);
  const int width = r.right - r.left;
  EXPECT_EQ(r.left, d.left + ((d.right - d.left) - width) / 2);
}

TEST_F(Layout, AlignsWithAnotherItem) {
  // With these rule bits the two numbers are not distances but the id of the item to align with:
  // 20 takes the left edge and the bottom of 22.
  ASSERT_TRUE(dialog.MoveControl(0x45, 22, 22, 20));
  EXPECT_EQ(Screen(20).left, Screen(22).left);
  EXPECT_EQ(Screen(20).bottom, Screen(22).bottom);
}

TEST_F(Layout, StretchKeepsTheOppositeEdge) {
  const RECT before = Screen(22);
  const RECT d = DialogRect();
  // 0x20 moves the right edge to 4 pixels inside the dialog and must leave the left edge alone.
  ASSERT_TRUE(dialog.StretchControl(0x20, 4, 0, 22));
  const RECT after = Screen(22);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.right, d.right - 4);
  // Works on the result of the first stretch: the left edge moves to 3 pixels inside, while the
  // right edge keeps its gap of 4.
  ASSERT_TRUE(dialog.StretchControl(0x10, 3, 0, 22));
  EXPECT_EQ(Screen(22).left, d.left + 3);
  EXPECT_EQ(Screen(22).right, d.right - 4);
}

TEST_F(Layout, BottomRulesStopAboveTheMenuBar) {
  const int screen_height = GetSystemMetrics(SM_CYSCREEN);
  // The top is 100 pixels above the screen's end and the height is 200, so the dialog's own bottom
  // lies off screen and cannot serve as the reference.
  SetWindowPos(dialog.Window(), nullptr, 0, screen_height - 100, 300, 200, SWP_NOZORDER);
  // At least 26 pixels are kept free. On a screen 320 high with a menu height of 20, the limit is
  // 320 - 26 = 294 and the item's bottom lands at 284.
  const int limit = screen_height - std::max(GetSystemMetrics(SM_CYMENU), 26);
  ASSERT_TRUE(dialog.MoveControl(0x02, 0, 10, 20));
  EXPECT_EQ(Screen(20).bottom, limit - 10);
}

TEST(DisplayInfo, FontsScaleWithTheBorderWidth) {
  HFONT font = CreateAppFont(true, 8, false);
  ASSERT_NE(font, nullptr);
  LOGFONTW description{};
  ASSERT_TRUE(GetObjectW(font, sizeof description, &description));
  // The size is multiplied by the border width: 8 becomes 16 where a border is 2 pixels wide.
  EXPECT_EQ(description.lfHeight, 8 * GetSystemMetrics(SM_CXBORDER));
  EXPECT_EQ(description.lfWeight, FW_BOLD);
  DeleteObject(font);
  EXPECT_EQ(IsClearTypeCapable(), SupportsClearType());
  // Either side may reach 640, so a 480 x 640 portrait screen counts as well as a landscape one.
  EXPECT_EQ(IsVgaScreen(), GetSystemMetrics(SM_CXSCREEN) >= 640 || GetSystemMetrics(SM_CYSCREEN) >= 640);
  DWORD major = 0;
  // The second and third outputs are optional and may be null.
  EXPECT_TRUE(GetOsVersion(&major, nullptr, nullptr));
}

}  // namespace

namespace {

// A 3 x 2 24-bit bitmap file.
std::string WriteBmp(const std::string& path) {
  // A row of three 24-bit pixels is 9 bytes and is padded to 12, because rows in a bitmap file end
  // on a 4-byte boundary.
  const unsigned char bmp[] = {
      'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
      40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 24, 0, 0, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // info header
      255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0,        // bottom row + padding
      9, 9, 9, 8, 8, 8, 7, 7, 7, 0, 0, 0};
  FILE* f = fopen(path.c_str(), "wb");
  fwrite(bmp, 1, sizeof bmp, f);
  fclose(f);
  return path;
}

TEST(ScaledBitmapTest, LoadsEnlargesAndKeepsWhatItHadOnAMissingFile) {
  const std::string file = WriteBmp(z::test::MakeTempDir("bmp") + "/small.bmp");
  ScaledBitmap holder;
  // The factor 2 applies to both sides, so 3 x 2 becomes 6 x 4.
  HBITMAP loaded = holder.LoadFile(z::DevicePath(file).c_str(), 2);
  ASSERT_NE(loaded, nullptr);
  BITMAP info{};
  ASSERT_TRUE(GetObjectW(loaded, sizeof info, &info));
  EXPECT_EQ(info.bmWidth, 6);
  EXPECT_EQ(info.bmHeight, 4);
  // A failed load returns null but must not drop the bitmap already held, so the old handle is
  // still there on the next line.
  EXPECT_EQ(holder.LoadFile(u"\\no\\such.bmp", 1), nullptr);
  EXPECT_EQ(holder.Bitmap(), loaded);
  holder.Free();
  EXPECT_EQ(holder.Bitmap(), nullptr);
}

}  // namespace
