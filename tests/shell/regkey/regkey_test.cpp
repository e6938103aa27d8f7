/*
 * Checks a wrapper around one registry key, and the one-shot functions that read, write or delete
 * a single value. A RegKey is built from a base path and a root, and Open adds a sub-path and
 * chooses between reading and writing. Values are then read and set on the open key, while
 * DeleteSubKey starts from the base path. Several tests store or look up data with the plain
 * registry calls, so that the wrapper is not checked only against itself. A thread through the
 * tests is that a failed read leaves the caller's variable as it was, which lets callers fill in a
 * default first.
 */
#include "shell/regkey.h"

#include "app/capture_settings.h"
#include "platform/kernel/text.h"
#include "tests/platform/kernel/registry/registry_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using RegKeyTest = RegistryTest;

constexpr WCHAR kBase[] = u"Software\\Zerko\\Test";

// A string value written as raw bytes, as another program might have stored it.
void StoreRaw(LPCWSTR name, DWORD type, const void* data, DWORD size) {
  HKEY key = nullptr;
  // RegCreateKeyExW opens the key if it already exists, so a test can call this repeatedly and
  // overwrite the same value.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kBase, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST_F(RegKeyTest, TrailingBackslashesLeaveTheBasePath) {
  struct Case {
    LPCWSTR base;
    LPCWSTR sub;
  };
  // Each spelling must reach Software\Zerko\Test.
  const Case cases[] = {
      {u"Software\\Zerko\\Test\\\\\\", nullptr},  // three trailing backslashes
      {u"Software\\Zerko\\Test", u""},             // an empty sub-path is the base itself
      {u"\\\\\\", u"Software\\Zerko\\Test"},       // only backslashes: an empty base
      {nullptr, u"Software\\Zerko\\Test"},         // "\Software\..." below the root
      {u"", u"Software\\Zerko\\Test"},
      {u"Software\\Zerko", u"Test"},
  };
  {
    RegKey writer(kBase, HKEY_LOCAL_MACHINE);
    // The marker is written under the plain spelling. Reading 42 back through another spelling
    // proves that it reaches this very key and not just some key that opens.
    ASSERT_TRUE(writer.Open(nullptr, TRUE));
    ASSERT_TRUE(writer.SetDword(u"Marker", 42));
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(z::Utf8FromWide(c.base) + " + " + z::Utf8FromWide(c.sub));
    RegKey key(c.base, HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(key.Open(c.sub, FALSE));
    DWORD marker = 0;
    EXPECT_TRUE(key.GetDword(u"Marker", &marker));
    EXPECT_EQ(marker, 42u);
  }
}

// A value shorter or longer than a DWORD is refused, so neither two bytes nor the first four of
// eight are taken for a number.
TEST_F(RegKeyTest, GetDwordNeedsExactlyFourBytes) {
  const BYTE two[] = {1, 2};
  const BYTE eight[] = {1, 2, 3, 4, 5, 6, 7, 8};
  const DWORD four = 0x01020304;
  StoreRaw(u"Two", REG_DWORD, two, sizeof two);
  StoreRaw(u"Eight", REG_DWORD, eight, sizeof eight);
  StoreRaw(u"Four", REG_BINARY, &four, sizeof four);  // the type is not looked at

  RegKey key(kBase, HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(key.Open(nullptr, FALSE));
  // A preset no stored value equals, so that a partial write by a failed read would show.
  DWORD value = 95;
  EXPECT_FALSE(key.GetDword(u"Two", &value));
  EXPECT_FALSE(key.GetDword(u"Eight", &value));
  EXPECT_FALSE(key.GetDword(u"Missing", &value));
  EXPECT_EQ(value, 95u) << "a failed read keeps the default";
  EXPECT_TRUE(key.GetDword(u"Four", &value));
  EXPECT_EQ(value, four);
}

// With room for 8 characters the read asks for (8 - 1) * 2 = 14 bytes, which keeps the last place
// for a terminator. Seven characters stored without a terminator are exactly 14 bytes and fit;
// with one they are 16 and fail. So the longest text that reads depends on how it was stored: six
// characters with a terminator, seven without.
TEST_F(RegKeyTest, GetStringFitsCapacityMinusOneCharacters) {
  struct Case {
    const char* label;
    std::u16string stored;
    bool with_terminator;
    bool reads;
  };
  const Case cases[] = {
      {"3 characters", u"jpg", true, true},
      {"6 characters", u"abcdef", true, true},
      // 7 characters and the terminator are 16 bytes, more than the 14 asked for.
      {"7 characters", u"abcdefg", true, false},
      {"7 characters, no terminator", u"abcdefg", false, true},
      {"8 characters", u"abcdefgh", true, false},
      {"8 characters, no terminator", u"abcdefgh", false, false},
      {"empty", u"", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Registry sizes are in bytes: "jpg" with its terminator is (3 + 1) * 2 = 8, and the empty
    // text is 2.
    const auto size = static_cast<DWORD>((c.stored.size() + (c.with_terminator ? 1 : 0)) * sizeof(WCHAR));
    StoreRaw(u"LastFormat", REG_SZ, c.stored.c_str(), size);

    RegKey key(kBase, HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(key.Open(nullptr, FALSE));
    WCHAR format[kLastFormatChars];
    // The default goes in first; when the read fails it must still be there unchanged.
    lstrcpyW(format, kDefaultLastFormat);
    EXPECT_EQ(key.GetString(u"LastFormat", format, kLastFormatChars), c.reads ? TRUE : FALSE);
    EXPECT_EQ(std::u16string(format), c.reads ? c.stored : std::u16string(kDefaultLastFormat));
  }
}

TEST_F(RegKeyTest, SetStringStoresTheTerminator) {
  RegKey key(kBase, HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(key.Open(nullptr, TRUE));
  ASSERT_TRUE(key.SetString(u"LastFolder", u"\\My Documents"));
  // A null text is refused and does not clear the value, which the query below still finds.
  EXPECT_FALSE(key.SetString(u"LastFolder", nullptr));

  BYTE raw[64];
  DWORD size = sizeof raw;
  ASSERT_TRUE(key.QueryValue(u"LastFolder", raw, &size));
  // "\My Documents" has 13 characters, so with the terminator the value takes 28 bytes. The last
  // two must be the zero character.
  EXPECT_EQ(size, (13u + 1) * 2);
  EXPECT_EQ(raw[size - 1], 0);
  EXPECT_EQ(raw[size - 2], 0);

  // The size works both ways: it goes in as the room in the buffer and comes out as the size of
  // the value. After a call with too little room the caller can allocate 28 bytes and ask again.
  size = 4;
  EXPECT_FALSE(key.QueryValue(u"LastFolder", raw, &size));
  EXPECT_EQ(size, 28u) << "the platform reports the size needed";
}

TEST_F(RegKeyTest, BinaryValues) {
  RegKey key(kBase, HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(key.Open(nullptr, TRUE));
  // The data starts with a zero byte, so storing it as text would lose everything.
  const BYTE data[] = {0, 1, 2, 250};
  const DWORD size = sizeof data;
  ASSERT_TRUE(key.SetBinary(u"Blob", data, &size));
  // The size is passed by pointer, and a null pointer is refused. The query below shows that the
  // stored bytes survive this.
  EXPECT_FALSE(key.SetBinary(u"Blob", data, nullptr));
  BYTE back[8] = {};
  DWORD back_size = sizeof back;
  ASSERT_TRUE(key.QueryValue(u"Blob", back, &back_size));
  EXPECT_EQ(back_size, size);
  EXPECT_EQ(std::basic_string<BYTE>(back, back_size), std::basic_string<BYTE>(data, size));
}

TEST_F(RegKeyTest, ReadingKeysRefuseWritesWritingKeysReadToo) {
  RegKey writer(kBase, HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(writer.Open(nullptr, TRUE));
  ASSERT_TRUE(writer.SetDword(u"AutoSave", 1));
  DWORD value = 0;
  EXPECT_TRUE(writer.GetDword(u"AutoSave", &value)) << "read back through the key opened for writing";

  RegKey reader(kBase, HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reader.Open(nullptr, FALSE));
  // A key opened with FALSE refuses changes of each kind tried here: a number, a text and a
  // deletion. The value read at the end is still 1.
  EXPECT_FALSE(reader.SetDword(u"AutoSave", 0));
  EXPECT_FALSE(reader.SetString(u"LastFormat", u"bmp"));
  EXPECT_FALSE(reader.DeleteValue(u"AutoSave"));
  EXPECT_TRUE(reader.GetDword(u"AutoSave", &value));
  EXPECT_EQ(value, 1u);
}

TEST_F(RegKeyTest, NoOpenKeyMeansEveryOperationFails) {
  RegKey key(u"Software\\Missing", HKEY_LOCAL_MACHINE);
  EXPECT_TRUE(key.Close()) << "closing with no key open succeeds";
  // Opening for reading does not create a missing key. The object stays usable, with no key open,
  // and the calls below must fail without touching value or text.
  EXPECT_FALSE(key.Open(nullptr, FALSE));
  DWORD value = 7;
  WCHAR text[8] = u"keep";
  EXPECT_FALSE(key.GetDword(u"x", &value));
  EXPECT_FALSE(key.GetString(u"x", text, 8));
  EXPECT_FALSE(key.SetDword(u"x", 1));
  EXPECT_FALSE(key.DeleteValue(u"x"));
  EXPECT_EQ(value, 7u);
  EXPECT_EQ(std::u16string(text), u"keep");
  EXPECT_TRUE(key.Close());

  // Opening for writing creates the key; reopening closes the earlier one.
  EXPECT_TRUE(key.Open(nullptr, TRUE));
  EXPECT_TRUE(key.Open(nullptr, FALSE));
  EXPECT_TRUE(key.Close());
  // Closing twice is allowed, so cleanup code need not remember whether the key is still open.
  EXPECT_TRUE(key.Close());
}

TEST_F(RegKeyTest, DeleteSubKeyWorksOnTheBasePath) {
  // Creating the deepest key also creates those above it, so the class has children on several
  // levels when it is deleted.
  RegCloseKey(Create(HKEY_CLASSES_ROOT, u"Zerko_jpgfile\\Shell\\Open\\Command"));
  RegCloseKey(Create(HKEY_CLASSES_ROOT, u"Zerko_jpgfile\\DefaultIcon"));

  RegKey classes(nullptr, HKEY_CLASSES_ROOT);
  ASSERT_TRUE(classes.Open(u"Zerko_jpgfile\\Shell", FALSE));  // the open key plays no part
  // The key goes together with all its children, although the object has one of them open. The
  // second call fails because nothing is left to delete.
  EXPECT_TRUE(classes.DeleteSubKey(u"Zerko_jpgfile"));
  EXPECT_FALSE(classes.DeleteSubKey(u"Zerko_jpgfile"));
  HKEY gone = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"Zerko_jpgfile", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);

  RegCloseKey(Create(HKEY_LOCAL_MACHINE, u"Software\\Zerko\\Test\\Child"));
  RegKey base(u"Software\\Zerko\\Test\\", HKEY_LOCAL_MACHINE);
  // The base ends in a backslash and the child differs in letter case; neither keeps the key from
  // being found.
  EXPECT_TRUE(base.DeleteSubKey(u"child"));
  RegKey missing_base(u"Software\\Nowhere", HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(missing_base.DeleteSubKey(u"Child"));
}

TEST_F(RegKeyTest, EnumSubKeyListsTheOpenKeysChildren) {
  // Created in the reverse of the expected order, so the listing cannot pass by following
  // creation. A comparison by character code would also put "Beta" first, since capitals come
  // before small letters; the expected order ignores case.
  for (LPCWSTR child : {u"Beta", u"alpha"}) {
    RegCloseKey(Create(HKEY_LOCAL_MACHINE, (std::u16string(kBase) + u"\\" + child).c_str()));
  }
  RegKey key(kBase, HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(key.Open(nullptr, FALSE));
  WCHAR name[16];
  // The length goes in as the buffer's room in characters and comes out as the name's length
  // without the terminator. It must be set again before each call, or the second would have room
  // for only 5.
  DWORD length = 16;
  ASSERT_TRUE(key.EnumSubKey(0, name, &length));
  EXPECT_EQ(std::u16string(name), u"alpha");
  EXPECT_EQ(length, 5u);
  length = 16;
  ASSERT_TRUE(key.EnumSubKey(1, name, &length));
  EXPECT_EQ(std::u16string(name), u"Beta");
  length = 16;
  // An index past the last child gives FALSE, which is how a loop over the children ends.
  EXPECT_FALSE(key.EnumSubKey(2, name, &length));

  // This object was never opened, so it has no key whose children could be listed.
  RegKey rootless(kBase, nullptr);
  EXPECT_FALSE(rootless.EnumSubKey(0, name, &length));
}

// A base path of 400 characters is shortened to MAX_PATH - 1 = 259 without an error. Two long
// paths with the same first 259 characters would therefore reach the same key.
TEST_F(RegKeyTest, LongBasePathIsCut) {
  const std::u16string long_path(400, u'k');
  RegKey key(long_path.c_str(), HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(key.Open(nullptr, TRUE));
  ASSERT_TRUE(key.SetDword(u"v", 1));
  HKEY cut = nullptr;
  // Looked up with the plain registry call, because a second RegKey would cut the path in the same
  // way and hide a wrong length.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, std::u16string(MAX_PATH - 1, u'k').c_str(), 0, KEY_READ, &cut),
            ERROR_SUCCESS);
  RegCloseKey(cut);
}

TEST_F(RegKeyTest, OneShotFunctions) {
  WCHAR text[16] = u"unchanged";
  EXPECT_FALSE(ReadRegString(HKEY_CURRENT_USER, u"Software\\Zerko", u"Name", text, 16));
  EXPECT_EQ(std::u16string(text), u"unchanged");

  EXPECT_TRUE(WriteRegString(HKEY_CURRENT_USER, u"Software\\Zerko", u"Name", u"Lumorax"));
  // The leading backslash and the other letter case lead to the same key and value.
  EXPECT_TRUE(ReadRegString(HKEY_CURRENT_USER, u"\\software\\zerko", u"name", text, 16));
  EXPECT_EQ(std::u16string(text), u"Lumorax");
  // The stored text has seven characters and needs eight places with its terminator, so four are
  // refused and the text is not cut.
  EXPECT_FALSE(ReadRegString(HKEY_CURRENT_USER, u"Software\\Zerko", u"Name", text, 4));  // too small
  EXPECT_FALSE(WriteRegString(HKEY_CURRENT_USER, u"Software\\Zerko", u"Name", nullptr));

  EXPECT_TRUE(DeleteRegValue(HKEY_CURRENT_USER, u"Software\\Zerko", u"Name"));
  // Deleting a value that is already gone is reported as a failure.
  EXPECT_FALSE(DeleteRegValue(HKEY_CURRENT_USER, u"Software\\Zerko", u"Name"));
  EXPECT_FALSE(ReadRegString(HKEY_CURRENT_USER, u"Software\\Zerko", u"Name", text, 16));
}

// The capture tool's settings, written and read the way the tool does.
TEST_F(RegKeyTest, CaptureSettingsRoundTrip) {
  {
    // The writer lives in its own block, so the values are read back below through a separate
    // object opened only for reading.
    RegKey settings(kCaptureSettingsKey, kCaptureSettingsRoot);
    ASSERT_TRUE(settings.Open(nullptr, TRUE));
    EXPECT_TRUE(settings.SetDword(kAutoSaveValue, 1));
    EXPECT_TRUE(settings.SetString(kLastFolderValue, u"\\My Documents\\Captures"));
    EXPECT_TRUE(settings.SetString(kLastFormatValue, u"jpg"));
    EXPECT_TRUE(settings.SetDword(kLastQualityValue, 80));
  }
  RegKey settings(kCaptureSettingsKey, kCaptureSettingsRoot);
  ASSERT_TRUE(settings.Open(nullptr, FALSE));
  // The variables start with the defaults, as a caller would have them, and each successful read
  // replaces its own.
  DWORD auto_save = kDefaultAutoSave;
  DWORD quality = kDefaultLastQuality;
  WCHAR folder[kLastFolderChars];
  WCHAR format[kLastFormatChars];
  EXPECT_TRUE(settings.GetDword(kAutoSaveValue, &auto_save));
  EXPECT_TRUE(settings.GetString(kLastFolderValue, folder, kLastFolderChars));
  EXPECT_TRUE(settings.GetString(kLastFormatValue, format, kLastFormatChars));
  EXPECT_TRUE(settings.GetDword(kLastQualityValue, &quality));
  EXPECT_EQ(auto_save, 1u);
  EXPECT_EQ(std::u16string(folder), u"\\My Documents\\Captures");
  EXPECT_EQ(std::u16string(format), u"jpg");
  EXPECT_EQ(quality, 80u);
}

}  // namespace
