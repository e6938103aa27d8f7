// Special folders with their fallbacks, the network folder's name and the
// storage-card walk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/kernel/kernel.h"
#include "platform/desktop/flash_cards.h"
#include "shell/network_root.h"
#include "shell/known_folders.h"
#include "shell/storage_cards.h"
#include "shell/volume_control.h"
#include "tests/support/test_support.h"

namespace {

TEST(SpecialFolders, DocumentsFolderIsKnown) {
  WCHAR path[MAX_PATH];
  ASSERT_TRUE(GetSpecialFolder(CSIDL_PERSONAL, path));
  EXPECT_EQ(path[0], u'\\');
}

TEST(SpecialFolders, UnknownFolderWithoutFallbackGivesNothing) {
  // The text put in beforehand shows that failure empties the buffer.
  WCHAR path[MAX_PATH] = u"junk";
  EXPECT_FALSE(GetSpecialFolder(9999, path));
  EXPECT_EQ(path[0], 0);
}

TEST(SpecialFolders, FallbacksOfTheStartMenuFamily) {
  // Every id with a fallback gives a path; 6 and 11 share theirs when the
  // shell does not know them.
  for (int id : {CSIDL_PROGRAMS, CSIDL_PERSONAL, CSIDL_FAVORITES, CSIDL_STARTUP, CSIDL_STARTMENU,
                 CSIDL_NETWORK}) {
    WCHAR path[MAX_PATH];
    EXPECT_TRUE(GetSpecialFolder(id, path)) << id;
    EXPECT_EQ(path[0], u'\\') << id;
  }
}

TEST(SpecialFolders, NetworkFolderOnAnEnglishSystem) {
  EXPECT_EQ(std::u16string(GetNetworkFolderName()), u"\\Network");
  // Worked out once: the same buffer every time.
  EXPECT_EQ(GetNetworkFolderName(), GetNetworkFolderName());
}

// The lists here hold string pointers, so the element size given to Clear is that of a pointer,
// not of a character.
void FreeAll(DynArray* list) { list->Clear(sizeof(WCHAR*)); }

// This test reads the mounts of the machine it runs on, where there may be no card at all. It
// therefore compares the two lists with each other and expects no fixed names or count.
TEST(StorageCards, CardsAreRemovableRootsOnly) {
  DynArray plain;
  plain.Init(&FreeStringCopy);
  EXPECT_TRUE(CollectStorageCards(&plain, false));
  DynArray prefixed;
  prefixed.Init(&FreeStringCopy);
  EXPECT_TRUE(CollectStorageCards(&prefixed, true));
  // The loop indexes both lists by the first one's count, so unequal counts must end the test
  // here.
  ASSERT_EQ(plain.count, prefixed.count);
  for (int i = 0; i < plain.count; ++i) {
    EXPECT_EQ(std::u16string(u"\\") + *plain.At<WCHAR*>(i), *prefixed.At<WCHAR*>(i));
    EXPECT_NE(std::u16string(*plain.At<WCHAR*>(i)), u"Network");
  }
  WCHAR first[MAX_PATH] = {};
  // The single lookup must agree with the walk: it succeeds exactly when the list has an entry,
  // and then gives the first one with its leading backslash.
  EXPECT_EQ(GetFirstStorageCardPath(first) != 0, plain.count > 0);
  if (plain.count > 0) {
    EXPECT_EQ(std::u16string(first), *prefixed.At<WCHAR*>(0));
  }
  FreeAll(&plain);
  FreeAll(&prefixed);
}

TEST(StorageCards, AppendStringCopyOwnsItsCopy) {
  DynArray list;
  list.Init(&FreeStringCopy);
  WCHAR text[] = u"card";
  WCHAR** element = AppendStringCopy(&list, text);
  ASSERT_NE(element, nullptr);
  // Changing the source after the append shows whether the list kept a pointer to it or made a
  // copy.
  text[0] = u'x';
  EXPECT_EQ(std::u16string(*element), u"card");
  // A null text is still appended, as a null element that counts. Code that walks such a list must
  // expect null entries.
  EXPECT_EQ(*AppendStringCopy(&list, nullptr), nullptr);
  EXPECT_EQ(list.count, 2);
  FreeAll(&list);
}

}  // namespace

namespace {

TEST(NetworkRoot, SwitchesTheRedirectorValue) {
  ASSERT_TRUE(SetNetworkRootRegistered(true));
  EXPECT_TRUE(IsNetworkRootRegistered());
  // Both directions are tried, and the switch is left off at the end.
  ASSERT_TRUE(SetNetworkRootRegistered(false));
  EXPECT_FALSE(IsNetworkRootRegistered());
}

TEST(VolumeControl, FlushesAnExistingFoldersVolumeOnly) {
  const std::string folder = z::test::MakeTempDir("vol");
  // The device path is "\" + folder + "\Vol:", so the folder is given without its leading backslash.
  EXPECT_TRUE(SendVolumeControl(z::DevicePath(folder).c_str() + 1));
  // This path has the same form, without its leading backslash, so the call fails because the
  // folder is missing.
  EXPECT_FALSE(SendVolumeControl(u"no\\such\\folder"));
}

}  // namespace

namespace {

// Of the three mounts only /mnt/CARD counts: the root file system is no card, and neither is a
// mount two levels below /mnt.
TEST(StorageCards, MountedMediaAreTheCards) {
  const std::string table = z::test::MakeTempDir("mounts") + "/mounts";
  {
    // The inner block ends the stream's life, which writes the table to disk before it is read.
    std::ofstream mounts(table);
    mounts << "/dev/sda1 / ext4 rw 0 0\n"
           << "/dev/sdb1 /mnt/CARD vfat rw 0 0\n"
           << "/dev/sdc1 /mnt/deeper/not vfat rw 0 0\n";
  }
  z::SetMountTableFile(table);
  DynArray cards;
  cards.Init(&FreeStringCopy);
  CollectStorageCards(&cards, true);
  ASSERT_EQ(cards.count, 1);
  EXPECT_EQ(std::u16string(*cards.At<WCHAR*>(0)), u"\\mnt\\CARD");
  WCHAR first[MAX_PATH] = {};
  EXPECT_TRUE(GetFirstStorageCardPath(first));
  EXPECT_EQ(std::u16string(first), u"\\mnt\\CARD");
  FreeAll(&cards);
  // An empty name ends the use of the test's table, which would otherwise stay set for later tests
  // in the same process.
  z::SetMountTableFile("");
}

}  // namespace

namespace {

// The folder name alone may have at most 255 characters, so the path is made too long by "/mnt/"
// in front of it.
TEST(StorageCards, CardPathBeyondThePathBufferIsPassedOver) {
  // "\mnt\" + 255 characters: the card's name has 259 characters, its path
  // with the leading backslash and the terminator would need 261.
  const std::string longMount = "/mnt/" + std::string(255, 'c');
  const std::string table = z::test::MakeTempDir("mounts") + "/mounts";
  {
    std::ofstream mounts(table);
    mounts << "/dev/sdb1 " << longMount << " vfat rw 0 0\n";
  }
  z::SetMountTableFile(table);
  // Eight places more than the function may use. They are filled with "#", so a write past
  // MAX_PATH changes first[MAX_PATH] and is seen without damaging other memory.
  WCHAR first[MAX_PATH + 8];
  std::fill(std::begin(first), std::end(first), u'#');
  EXPECT_FALSE(GetFirstStorageCardPath(first));
  EXPECT_EQ(first[MAX_PATH], u'#');
  {
    // Appending keeps the long card first in the table, so the search has to pass over it to reach
    // the short one and must not stop at the first failure.
    std::ofstream mounts(table, std::ios::app);
    mounts << "/dev/sdc1 /mnt/SHORT vfat rw 0 0\n";
  }
  // The table is read again on each call: the new line is found although the file was not set a
  // second time.
  EXPECT_TRUE(GetFirstStorageCardPath(first));
  EXPECT_EQ(std::u16string(first), u"\\mnt\\SHORT");
  z::SetMountTableFile("");
}

}  // namespace
