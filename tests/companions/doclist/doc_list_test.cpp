// The document list control: the documents of a folder, filtered and
// sorted, another folder, a selection by name, a refresh.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"
#include "platform/user/controls/listbox.h"
#include "platform/user/user.h"
#include "shell/doc_list.h"
#include "shell/known_folders.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

// Tests the document list as a child of a plain popup window and drives it by messages, as a
// program would. SetUp creates the parent and a folder with a mix of files; the tests then create
// the list, send it DLM_ messages and compare the returned counts and positions with the entries
// read back. The last test goes through DocListCommand, which needs no list of the caller's own.
// The parent has no behaviour beyond the default procedure.
LRESULT PlainProc(HWND window, UINT message, WPARAM first, LPARAM second) {
  return DefWindowProcW(window, message, first, second);
}

class DocListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = PlainProc;
    windowClass.lpszClassName = u"DocListParent";
    // The result is not checked because the class may still be registered from an earlier test;
    // creating the window shows whether it is usable.
    RegisterClassW(&windowClass);
    parent_ = CreateWindowExW(0, u"DocListParent", u"parent", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr,
                              nullptr, nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
    folder_ = z::test::MakeTempDir("docs");
    // Only three of these are listed as documents: the dot file and the DLL are left out, as is
    // the sub folder created below.
    for (const char* name : {"b.png", "A.txt", ".hidden", "codec.dll", "\u00e9t\u00e9.jpg"}) {
      std::ofstream(folder_ + "/" + name) << "x";
    }
    fs::create_directory(folder_ + "/sub");
  }
  void TearDown() override { DestroyWindow(parent_); }

  static std::vector<std::u16string> Entries(HWND list) {
    std::vector<std::u16string> names;
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      WCHAR name[MAX_PATH];
      SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
      names.emplace_back(name);
    }
    return names;
  }

  HWND parent_ = nullptr;
  std::string folder_;
};

TEST_F(DocListTest, ListsTheDocumentsOfAFolderSortedWithoutSystemFiles) {
  HWND list = CreateDocList(parent_);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(GetParent(list), parent_);
  EXPECT_EQ(GetDlgCtrlID(list), 20);
  const std::u16string folder = z::DevicePath(folder_);
  // Setting the folder fills the list at once and returns the number of entries.
  EXPECT_EQ(SendMessageW(list, DLM_SETFOLDER, 0, reinterpret_cast<LPARAM>(folder.c_str())), 3);
  EXPECT_EQ(Entries(list), (std::vector<std::u16string>{u"A.txt", u"b.png", u"\u00e9t\u00e9.jpg"}));

  // The name is matched without regard to case. The result is the entry's position, here 1 for
  // b.png after A.txt, and the entry becomes the selected one.
  EXPECT_EQ(SendMessageW(list, DLM_SELECTDOCUMENT, 0, reinterpret_cast<LPARAM>(u"B.PNG")), 1);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessageW(list, DLM_SELECTDOCUMENT, 0, reinterpret_cast<LPARAM>(u"none.png")), LB_ERR);

  // The file is added behind the list's back, so the count of 4 shows that a refresh reads the
  // folder again.
  std::ofstream(folder_ + "/c.bmp") << "x";
  EXPECT_EQ(SendMessageW(list, DLM_REFRESH, 0, 0), 4);
  DestroyWindow(list);
}

TEST_F(DocListTest, StartsInTheDocumentsFolder) {
  WCHAR documents[MAX_PATH];
  ASSERT_TRUE(GetSpecialFolder(CSIDL_PERSONAL, documents));
  const std::string host = z::HostPath(documents);
  // Folder and file have to exist before the list is created, because it is filled on creation and
  // no message is sent here.
  fs::create_directories(host);
  std::ofstream(host + "/letter.txt") << "x";
  HWND list = CreateDocList(parent_);
  ASSERT_NE(list, nullptr);
  const std::vector<std::u16string> names = Entries(list);
  // Looks for the one name instead of comparing the whole list, as this folder is not the test's
  // own and may hold other files.
  EXPECT_NE(std::find(names.begin(), names.end(), u"letter.txt"), names.end());
  DestroyWindow(list);
}

TEST_F(DocListTest, CommandsCreateAListForOneMessage) {
  const std::u16string folder = z::DevicePath(folder_);
  EXPECT_TRUE(DocListCommand(parent_, DLM_SETFOLDER, reinterpret_cast<LPARAM>(folder.c_str())));
  EXPECT_TRUE(DocListCommand(parent_, DLM_REFRESH, 0));
  EXPECT_EQ(GetWindow(parent_, GW_CHILD), nullptr);  // destroyed again
  // Without a parent window the command reports failure.
  EXPECT_FALSE(DocListCommand(nullptr, DLM_REFRESH, 0));
}

}  // namespace
