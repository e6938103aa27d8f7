// Special folders with their fallbacks, the network folder's name and the
// storage-card walk.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/kernel/kernel.h"
#include "shell/special_folders.h"
#include "shell/storage_cards.h"

namespace {

TEST(SpecialFolders, DocumentsFolderIsKnown) {
  WCHAR path[MAX_PATH];
  ASSERT_TRUE(GetSpecialFolder(CSIDL_PERSONAL, path));
  // Paths start with a backslash at the root and have no drive letter.
  EXPECT_EQ(path[0], u'\\');
}

TEST(SpecialFolders, UnknownFolderWithoutFallbackGivesNothing) {
  // The old contents show that a failed call empties the buffer instead of leaving it as it was.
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

// The list does not know its element type, so Clear needs the size, which must match the WCHAR*
// that At reads.
void FreeAll(DynArray* list) { list->Clear(sizeof(WCHAR*)); }

TEST(StorageCards, CardsAreRemovableRootsOnly) {
  DynArray plain;
  plain.Init(&FreeStringCopy);
  EXPECT_TRUE(CollectStorageCards(&plain, false));
  DynArray prefixed;
  prefixed.Init(&FreeStringCopy);
  EXPECT_TRUE(CollectStorageCards(&prefixed, true));
  // Stops here on a mismatch, because the loop indexes both lists with one counter.
  ASSERT_EQ(plain.count, prefixed.count);
  for (int i = 0; i < plain.count; ++i) {
    // The second argument of CollectStorageCards puts a backslash in front of each name; the order
    // stays the same.
    EXPECT_EQ(std::u16string(u"\\") + *plain.At<WCHAR*>(i), *prefixed.At<WCHAR*>(i));
    EXPECT_NE(std::u16string(*plain.At<WCHAR*>(i)), u"Network");
  }
  WCHAR first[MAX_PATH] = {};
  // Holds with or without a card: the result is nonzero exactly when the list has an entry, and
  // the path is then the first prefixed one.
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
  // Changing the source afterwards would show through if the list had kept the pointer.
  text[0] = u'x';
  EXPECT_EQ(std::u16string(*element), u"card");
  // A null text still takes up an element, which holds null. The returned pointer is to the
  // element, so it is dereferenced here, and the count becomes 2.
  EXPECT_EQ(*AppendStringCopy(&list, nullptr), nullptr);
  EXPECT_EQ(list.count, 2);
  FreeAll(&list);
}

}  // namespace
