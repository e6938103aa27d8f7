// Special folders from the XDG user folders, and the storage cards from a
// mount table.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/desktop/desktop.h"
#include "tests/support/test_support.h"

namespace {

std::string Home() { return std::getenv("HOME"); }

// HOME and XDG_CONFIG_HOME must both be set where these tests run, since a string cannot be built
// from a null pointer.
std::string UserDirsFile() { return std::string(std::getenv("XDG_CONFIG_HOME")) + "/user-dirs.dirs"; }

std::u16string Folder(int csidl, BOOL create = FALSE) {
  WCHAR path[MAX_PATH] = u"stale";
  if (!SHGetSpecialFolderPath(nullptr, path, csidl, create)) return path[0] ? u"<not emptied>" : u"<none>";
  return path;
}

class SpecialFolders : public ::testing::Test {
 protected:
  // Removes the file so that one test's entries do not redirect the folders of the next.
  void TearDown() override { std::filesystem::remove(UserDirsFile()); }
};

TEST_F(SpecialFolders, WithoutUserDirsTheDocumentsAreInHome) {
  std::filesystem::remove(UserDirsFile());
  EXPECT_EQ(Folder(CSIDL_PERSONAL), z::DevicePath(Home() + "/Documents"));
  EXPECT_EQ(Folder(CSIDL_MYPICTURES), z::DevicePath(Home() + "/Pictures"));
  EXPECT_EQ(Folder(CSIDL_WINDOWS), u"\\Windows");
}

TEST_F(SpecialFolders, UserDirsEntriesAreReadAsXdgUserDirReadsThem) {
  const std::string elsewhere = z::test::MakeTempDir("papers");
  // The entries cover one rule each: $HOME is expanded, the second documents line beats the first,
  // and \" within the quotes becomes a plain quote. The relative music path is ignored, so that
  // folder falls back to Music in the home folder, and $HOME alone gives the home folder itself.
  std::ofstream(UserDirsFile()) << "# written by xdg-user-dirs-update\n"
                                << "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
                                << "XDG_DOCUMENTS_DIR=\"" << elsewhere << "\"\n"  // the later entry wins
                                << "XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"\n"
                                << "XDG_MUSIC_DIR=relative/not/allowed\n"
                                << "XDG_VIDEOS_DIR=\"$HOME\"\n";
  EXPECT_EQ(Folder(CSIDL_PERSONAL), z::DevicePath(elsewhere));
  EXPECT_EQ(Folder(CSIDL_DESKTOPDIRECTORY), z::DevicePath(Home() + "/Schreibtisch"));
  EXPECT_EQ(Folder(CSIDL_MYPICTURES), z::DevicePath(Home() + "/My \"Pics\""));
  EXPECT_EQ(Folder(CSIDL_MYMUSIC), z::DevicePath(Home() + "/Music"));
  EXPECT_EQ(Folder(CSIDL_MYVIDEO), z::DevicePath(Home()));
}

TEST_F(SpecialFolders, TheHandheldsOwnFoldersAreNotHere) {
  for (int csidl : {CSIDL_PROGRAMS, CSIDL_FAVORITES, CSIDL_STARTUP, CSIDL_STARTMENU, CSIDL_NETWORK, 0x7F}) {
    EXPECT_EQ(Folder(csidl), u"<none>") << csidl;
  }
  // With no buffer to fill, the call must fail, even for a folder that is known.
  EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, nullptr, CSIDL_PERSONAL, FALSE));
}

TEST_F(SpecialFolders, CreateMakesTheFolderWithItsParents) {
  // The parents deep and er are part of the path too, so making the last folder alone would not
  // do. Asking without the create flag gives the same path and leaves the disk as it was.
  const std::string target = z::test::TempRoot() + "/deep/er/Docs";
  std::ofstream(UserDirsFile()) << "XDG_DOCUMENTS_DIR=\"" << target << "\"\n";
  EXPECT_EQ(Folder(CSIDL_PERSONAL), z::DevicePath(target));
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_EQ(Folder(CSIDL_PERSONAL, TRUE), z::DevicePath(target));
  EXPECT_TRUE(std::filesystem::is_directory(target));
}

TEST_F(SpecialFolders, APathTooLongForTheBufferIsRefused) {
  // The slash and 300 letters make 301 characters, more than the 260 of MAX_PATH. The path must be
  // refused, since a shortened one would name another folder.
  std::ofstream(UserDirsFile()) << "XDG_DOCUMENTS_DIR=\"/" << std::string(300, 'd') << "\"\n";
  EXPECT_EQ(Folder(CSIDL_PERSONAL), u"<none>");
}

class StorageCards : public ::testing::Test {
 protected:
  void TearDown() override { z::SetMountTableFile(""); }

  // Collects the names and attributes of a whole search. The last error is checked right after the
  // loop, before FindClose could change it; when there is no first card there is no handle to
  // close.
  std::vector<std::pair<std::u16string, DWORD>> Cards() {
    std::vector<std::pair<std::u16string, DWORD>> cards;
    WIN32_FIND_DATAW data{};
    HANDLE search = FindFirstFlashCard(&data);
    if (search == INVALID_HANDLE_VALUE) return cards;
    do {
      cards.emplace_back(data.cFileName, data.dwFileAttributes);
    } while (FindNextFlashCard(search, &data));
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(search));
    return cards;
  }
};

std::string User() { return getpwuid(getuid())->pw_name; }

TEST_F(StorageCards, MountsBelowTheUsersMediaFoldersAndMntAreCards) {
  const std::string table = z::test::MakeTempDir("mounts") + "/mounts";
  const std::string user = User();
  // Of these eleven lines three are cards. \040 is the octal escape for a space and gives "My
  // Stick"; \134 is a backslash, which would read as a separator in a device path, so that mount
  // is left out. A mount inside a card is no card of its own, and the second CARD line adds
  // nothing.
  std::ofstream(table) << "sysfs /sys sysfs rw,nosuid 0 0\n"
                       << "/dev/sda1 / ext4 rw 0 0\n"
                       << "/dev/sdb1 /media/" << user << "/CARD vfat rw,nosuid 0 0\n"
                       << "/dev/sdc1 /run/media/" << user << "/My\\040Stick exfat rw 0 0\n"
                       << "/dev/sdd1 /mnt/usb ext4 rw 0 0\n"
                       << "/dev/sdd2 /mnt ext4 rw 0 0\n"                       // /mnt itself
                       << "/dev/sde1 /media/someoneelse/THEIRS vfat rw 0 0\n"  // another user's
                       << "/dev/sdf1 /media/" << user << "/CARD/inner vfat rw 0 0\n"
                       << "/dev/sdb1 /media/" << user << "/CARD vfat rw 0 0\n"  // mounted twice
                       << "/dev/sdg1 /mnt/back\\134slash vfat rw 0 0\n"
                       << "broken line\n";
  z::SetMountTableFile(table);
  const auto cards = Cards();
  const std::u16string u = z::WideFromUtf8(user);
  ASSERT_EQ(cards.size(), 3u);
  // Names come without a leading backslash, in the order of the table.
  EXPECT_EQ(cards[0].first, u"media\\" + u + u"\\CARD");
  EXPECT_EQ(cards[1].first, u"run\\media\\" + u + u"\\My Stick");
  EXPECT_EQ(cards[2].first, u"mnt\\usb");
  for (const auto& card : cards) {
    EXPECT_TRUE(card.second & FILE_ATTRIBUTE_TEMPORARY);
    EXPECT_TRUE(card.second & FILE_ATTRIBUTE_DIRECTORY);
  }
}

TEST_F(StorageCards, NoCardsGiveTheInvalidHandle) {
  const std::string table = z::test::MakeTempDir("nomounts") + "/mounts";
  std::ofstream(table) << "/dev/sda1 / ext4 rw 0 0\n";
  z::SetMountTableFile(table);
  WIN32_FIND_DATAW data{};
  EXPECT_EQ(FindFirstFlashCard(&data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  // A table that cannot be read counts as one without cards and gives the same invalid handle.
  z::SetMountTableFile(table + ".missing");
  EXPECT_EQ(FindFirstFlashCard(&data), INVALID_HANDLE_VALUE);
}

TEST_F(StorageCards, ACardSearchIsNoFileSearch) {
  const std::string table = z::test::MakeTempDir("one") + "/mounts";
  std::ofstream(table) << "/dev/sdd1 /mnt/usb ext4 rw 0 0\n";
  z::SetMountTableFile(table);
  WIN32_FIND_DATAW data{};
  HANDLE files = FindFirstFileW(z::DevicePath(z::test::TempRoot() + "/*").c_str(), &data);
  ASSERT_NE(files, INVALID_HANDLE_VALUE);
  // The handle is open and valid, but belongs to a file search, so the card function must tell the
  // two kinds apart. FindClose, in contrast, takes both.
  EXPECT_FALSE(FindNextFlashCard(files, &data));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  FindClose(files);
  HANDLE cards = FindFirstFlashCard(&data);
  ASSERT_NE(cards, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(FindClose(cards));
  EXPECT_FALSE(FindNextFlashCard(cards, &data));  // closed
}

TEST(InputPanel, IsNeverUpAndTheVisibleDesktopIsTheWorkArea) {
  SIPINFO info{};
  // The size must be filled in before the call, as it tells which layout the caller uses; 48 is
  // refused further down.
  info.cbSize = sizeof info;
  ASSERT_TRUE(SipGetInfo(&info));
  EXPECT_FALSE(info.fdwFlags & SIPF_ON);
  EXPECT_EQ(info.rcVisibleDesktop.left, 0);
  // With no panel on the screen, the visible part reaches down to the full screen height.
  EXPECT_EQ(info.rcVisibleDesktop.bottom, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_EQ(info.rcVisibleDesktop.right, GetSystemMetrics(SM_CXSCREEN));
  SIPINFO small{};
  small.cbSize = 48;  // the handheld's size
  EXPECT_FALSE(SipGetInfo(&small));
  // Asking for the panel fails, while switching it off succeeds, as that is its state already.
  info.fdwFlags |= SIPF_ON;
  EXPECT_FALSE(SipSetInfo(&info));
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  info.fdwFlags = SIPF_OFF;
  EXPECT_TRUE(SipSetInfo(&info));
}

}  // namespace
