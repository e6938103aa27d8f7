/*
 * Exercises the registry calls against a SQLite file: values, key paths, access rights, handles,
 * enumeration, deletion and the choice of database. Most tests build keys with the fixture's
 * helpers, call the API directly for the behaviour in question, and compare both the result code
 * and what the call wrote to its outputs. Lengths and handles are where the order of calls
 * matters: a length variable is capacity on the way in and a result on the way out, so it is set
 * again before reuse, and switching the database ends the handles opened before.
 */
#include "platform/kernel/registry.h"

#include "tests/platform/kernel/registry/registry_fixture.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Copies the text's UTF-16 units as raw bytes and adds a two-byte terminator, so empty text still
// gives 2 bytes.
Bytes WideBytes(std::u16string_view text) {
  const auto* p = reinterpret_cast<const BYTE*>(text.data());
  Bytes bytes(p, p + text.size() * sizeof(WCHAR));
  bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

// The length of data is the exact size the registry must report, whatever the type would suggest.
struct ValueCase {
  const char* label;
  DWORD type;
  Bytes data;
};

// The store must not interpret data by its type: a REG_DWORD of 2 bytes stays 2 bytes, and an
// unknown type number is kept. The multi string holds "a" and "b", each with its terminator, then
// one more terminator to end the list, 10 bytes in all.
const ValueCase kValueCases[] = {
    {"dword", REG_DWORD, {0x5F, 0, 0, 0}},
    {"string", REG_SZ, WideBytes(u"\\My Documents\\Captures")},
    {"empty string", REG_SZ, WideBytes(u"")},
    {"expand string", REG_EXPAND_SZ, WideBytes(u"%1")},
    {"multi string", REG_MULTI_SZ, {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}},
    {"binary", REG_BINARY, {0x00, 0xFF, 0x10, 0x00, 0x7F}},
    {"empty binary", REG_BINARY, {}},
    {"none", REG_NONE, {1, 2}},
    {"unknown type", 0x1234, {9}},
    {"dword of 2 bytes", REG_DWORD, {1, 2}},
    {"non-BMP text", REG_SZ, WideBytes(u"\xD83D\xDCF7 \x00E4")},
};

TEST_F(RegistryTest, ValuesComeBackWithTheirTypeAndSize) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Zerko\\Values");
  for (const ValueCase& c : kValueCases) {
    SCOPED_TRACE(c.label);
    const auto size = static_cast<DWORD>(c.data.size());
    // All rows write the same value name, so each write must also replace the type and size left
    // by the row before.
    ASSERT_EQ(RegSetValueExW(key, u"v", 0, c.type, c.data.data(), size), ERROR_SUCCESS);

    DWORD type = 0xFFFF;
    DWORD asked = 0;
    // A null buffer with a size pointer asks only for the type and size.
    ASSERT_EQ(RegQueryValueExW(key, u"v", nullptr, &type, nullptr, &asked), ERROR_SUCCESS);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(asked, size);

    // The three spare bytes carry a marker, so a write past the value shows. They also keep the
    // buffer non-empty for values of size 0.
    Bytes buffer(size + 3, 0xAA);
    DWORD got = static_cast<DWORD>(buffer.size());
    ASSERT_EQ(RegQueryValueExW(key, u"v", nullptr, &type, buffer.data(), &got), ERROR_SUCCESS);
    EXPECT_EQ(got, size);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + size), c.data);
    EXPECT_EQ(buffer[size], 0xAA) << "wrote past the value";

    // No buffer is too short for an empty value, and size - 1 would wrap around.
    if (size == 0) continue;
    Bytes short_buffer(size, 0xAA);
    DWORD room = size - 1;
    type = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"v", nullptr, &type, short_buffer.data(), &room), ERROR_MORE_DATA);
    // On a short buffer the call still reports the full size and type, so the caller can allocate
    // and ask again.
    EXPECT_EQ(room, size);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(short_buffer, Bytes(size, 0xAA)) << "a short buffer must stay untouched";
  }
  RegCloseKey(key);
}

TEST_F(RegistryTest, StringSizeIncludesTheTerminator) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Zerko\\Lumorax\\Capture");
  SetString(key, u"LastFormat", u"jpg");
  DWORD size = 0;
  ASSERT_EQ(RegQueryValueExW(key, u"LastFormat", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  // Three letters and the terminator at 2 bytes each make 8.
  EXPECT_EQ(size, (3u + 1) * 2);
  RegCloseKey(key);
}

TEST_F(RegistryTest, MissingKeysAndValues) {
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Missing", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);

  key = Create(HKEY_LOCAL_MACHINE, u"Software\\Present");
  DWORD size = 4;
  DWORD data = 7;
  EXPECT_EQ(RegQueryValueExW(key, u"nothing", nullptr, nullptr, reinterpret_cast<BYTE*>(&data), &size),
            ERROR_FILE_NOT_FOUND);
  // A failed query must leave the caller's data alone.
  EXPECT_EQ(data, 7u);
  EXPECT_EQ(RegDeleteValueW(key, u"nothing"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyW(key, u"nothing"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

TEST_F(RegistryTest, DataPointerWithoutSizeIsRefused) {
  HKEY key = Create(HKEY_CURRENT_USER, u"k");
  SetDword(key, u"d", 1);
  BYTE buffer[4];
  // Without a size the call cannot know how much room the buffer has.
  EXPECT_EQ(RegQueryValueExW(key, u"d", nullptr, nullptr, buffer, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegSetValueExW(key, u"d", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
  // Neither data nor size: an existence check.
  DWORD type = 0;
  EXPECT_EQ(RegQueryValueExW(key, u"d", nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
  // Still REG_DWORD, so the refused REG_BINARY write above changed nothing.
  EXPECT_EQ(type, REG_DWORD);
  RegCloseKey(key);
}

TEST_F(RegistryTest, NullAndEmptyNamesAreTheDefaultValue) {
  HKEY key = Create(HKEY_CLASSES_ROOT, u".jpg");
  SetString(key, nullptr, u"jpgfile");
  WCHAR text[16] = {};
  DWORD size = sizeof text;
  // Written under a null name and read under an empty one; below, the value is deleted by the
  // empty name and found missing by null. Both must reach the same entry.
  ASSERT_EQ(RegQueryValueExW(key, u"", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(text), u"jpgfile");
  EXPECT_EQ(RegDeleteValueW(key, u""), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

TEST_F(RegistryTest, PathsAndNamesIgnoreCaseAndKeepTheirOwn) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Zerko\\Caf\x00E9");
  SetDword(key, u"AutoSave", 1);
  RegCloseKey(key);

  // The accented letter changes case as well, so folding has to reach beyond ASCII.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\zerko\\CAF\x00C9", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD value = 0;
  EXPECT_EQ(GetDword(key, u"autosave", &value), ERROR_SUCCESS);
  EXPECT_EQ(value, 1u);

  WCHAR name[32];
  // In characters, with room for the terminator on the way in; the call replaces it with the
  // name's length, hence the reset before later calls.
  DWORD chars = 32;
  ASSERT_EQ(RegEnumValueW(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name), u"AutoSave");
  RegCloseKey(key);

  // A write in another case replaces the value and keeps the first spelling.
  key = Create(HKEY_LOCAL_MACHINE, u"software\\ZERKO\\caf\x00E9");
  SetDword(key, u"AUTOSAVE", 0);
  chars = 32;
  ASSERT_EQ(RegEnumValueW(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name), u"AutoSave");
  // A second entry here would mean that the other spelling had been added as its own value.
  EXPECT_EQ(RegEnumValueW(key, 1, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  RegCloseKey(key);

  HKEY zerko = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software\\zerko", 0, KEY_READ, &zerko), ERROR_SUCCESS);
  chars = 32;
  ASSERT_EQ(RegEnumKeyExW(zerko, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  // The key was reached through two other spellings since, yet it reports the one it was created
  // with.
  EXPECT_EQ(std::u16string(name), u"Caf\x00E9");
  RegCloseKey(zerko);
}

TEST_F(RegistryTest, BackslashesAroundAndBetweenComponentsAreIgnored) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Zerko\\Lumorax\\Capture");
  SetDword(key, u"LastQuality", 80);
  RegCloseKey(key);
  const LPCWSTR spellings[] = {
      u"\\Software\\Zerko\\Lumorax\\Capture",
      u"Software\\Zerko\\Lumorax\\Capture\\",
      u"\\\\Software\\\\Zerko\\Lumorax\\\\\\Capture\\\\",
  };
  for (LPCWSTR path : spellings) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(path)));
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD value = 0;
    EXPECT_EQ(GetDword(key, u"LastQuality", &value), ERROR_SUCCESS);
    EXPECT_EQ(value, 80u);
    RegCloseKey(key);
  }
  // Creating through another spelling finds the same key.
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, spellings[2], 0, nullptr, 0, KEY_WRITE, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  // An empty component taken as a level of its own would have led to a new key here.
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  RegCloseKey(key);
}

TEST_F(RegistryTest, CreateReportsDispositionAndMakesEveryLevel) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, u"Zerko_jpgfile\\Shell\\Open\\Command", 0, nullptr, 0, KEY_WRITE,
                            nullptr, &key, &disposition),
            ERROR_SUCCESS);
  // Four levels were missing and one call makes them all.
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  RegCloseKey(key);
  ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, u"zerko_JPGFILE\\shell\\open\\command", 0, nullptr, 0, KEY_WRITE,
                            nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  RegCloseKey(key);
  // Shell was never created by name, only on the way to Command.
  EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"Zerko_jpgfile\\Shell", 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST_F(RegistryTest, EmptySubKeyOpensTheKeyItself) {
  HKEY parent = Create(HKEY_CURRENT_USER, u"ControlPanel\\Backlight");
  SetDword(parent, u"ACTimeout", 30);
  HKEY again = nullptr;
  ASSERT_EQ(RegOpenKeyExW(parent, u"", 0, KEY_READ, &again), ERROR_SUCCESS);
  // Opening a key again gives a separate handle, which needs its own close.
  EXPECT_NE(again, parent);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(again, u"ACTimeout", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 4u);
  RegCloseKey(again);
  // For opening, a null sub-key means the same as an empty one; deletion treats the two
  // differently.
  ASSERT_EQ(RegOpenKeyExW(parent, nullptr, 0, KEY_READ, &again), ERROR_SUCCESS);
  RegCloseKey(again);
  RegCloseKey(parent);
}

// What each access right allows, on a key opened with exactly that right.
struct AccessCase {
  const char* label;
  REGSAM access;
  // Expected results, in the order the test makes its calls. The table fills them by position, so
  // a new column must go in the same place in each row.
  LONG query, set, delete_value, create_missing, create_existing, enumerate, delete_key;
};

constexpr LONG kOk = ERROR_SUCCESS;
constexpr LONG kNo = ERROR_ACCESS_DENIED;

// Creating a key that already exists succeeds in every row, even without rights, because it only
// opens it. Deleting a value follows KEY_SET_VALUE, while deleting a sub-key is allowed by either
// KEY_SET_VALUE or KEY_CREATE_SUB_KEY alone.
const AccessCase kAccessCases[] = {
    {"KEY_READ", KEY_READ, kOk, kNo, kNo, kNo, kOk, kOk, kNo},
    {"KEY_WRITE", KEY_WRITE, kNo, kOk, kOk, kOk, kOk, kNo, kOk},
    {"KEY_ALL_ACCESS", KEY_ALL_ACCESS, kOk, kOk, kOk, kOk, kOk, kOk, kOk},
    {"KEY_QUERY_VALUE", KEY_QUERY_VALUE, kOk, kNo, kNo, kNo, kOk, kNo, kNo},
    {"KEY_SET_VALUE", KEY_SET_VALUE, kNo, kOk, kOk, kNo, kOk, kNo, kOk},
    {"KEY_CREATE_SUB_KEY", KEY_CREATE_SUB_KEY, kNo, kNo, kNo, kOk, kOk, kNo, kOk},
    {"KEY_ENUMERATE_SUB_KEYS", KEY_ENUMERATE_SUB_KEYS, kNo, kNo, kNo, kNo, kOk, kOk, kNo},
    {"no rights", 0, kNo, kNo, kNo, kNo, kOk, kNo, kNo},
};

TEST_F(RegistryTest, AccessRightsAreChecked) {
  for (const AccessCase& c : kAccessCases) {
    SCOPED_TRACE(c.label);
    // Built anew for each row, since rows with enough rights delete "present" and "doomed".
    HKEY setup = Create(HKEY_LOCAL_MACHINE, u"Software\\Access");
    SetDword(setup, u"present", 1);
    RegCloseKey(Create(setup, u"existing"));
    RegCloseKey(Create(setup, u"doomed"));
    RegCloseKey(setup);

    HKEY key = nullptr;
    // Opening needs no right of its own: even the row with access 0 gets a handle, and the
    // refusals come from the later calls.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Access", 0, c.access, &key), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"present", nullptr, nullptr, nullptr, &size), c.query);
    const DWORD one = 1;
    EXPECT_EQ(RegSetValueExW(key, u"written", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), c.set);
    EXPECT_EQ(RegDeleteValueW(key, u"present"), c.delete_value);
    HKEY sub = nullptr;
    EXPECT_EQ(RegCreateKeyExW(key, u"new", 0, nullptr, 0, KEY_READ, nullptr, &sub, nullptr), c.create_missing);
    // The result goes unchecked because a refused create gives no handle to close.
    RegCloseKey(sub);
    EXPECT_EQ(RegCreateKeyExW(key, u"existing", 0, nullptr, 0, KEY_READ, nullptr, &sub, nullptr), c.create_existing);
    RegCloseKey(sub);
    WCHAR name[32];
    DWORD chars = 32;
    // Index 0 exists in each row because "existing" is never deleted, so a refusal cannot be
    // confused with an empty list.
    EXPECT_EQ(RegEnumKeyExW(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), c.enumerate);
    EXPECT_EQ(RegDeleteKeyW(key, u"doomed"), c.delete_key);
    RegCloseKey(key);
    // Goes through the root because the row's own handle may lack the right. The whole tree must
    // go: a "new" key left by one row would turn the next row's create_missing into a plain open,
    // giving success where denial is expected.
    ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\Access"), ERROR_SUCCESS);
  }
}

TEST_F(RegistryTest, HandlesAreChecked) {
  EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);  // roots stay open
  HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software");
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // Closing twice is reported as an error, as is querying through the closed handle below.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(key, u"x", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegSetValueExW(nullptr, u"x", 0, REG_NONE, nullptr, 0), ERROR_INVALID_HANDLE);
  HKEY other = nullptr;
  // A number that looks like a root but is not a supported one is refused like a closed handle.
  EXPECT_EQ(RegOpenKeyExW(reinterpret_cast<HKEY>(0x80000003u), u"", 0, KEY_READ, &other), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);

  // A root kept in a 32-bit LONG comes back sign-extended.
  const LONG stored = static_cast<LONG>(0x80000002u);
  // With 64-bit pointers the negative LONG widens to 0xFFFFFFFF80000002, which must still mean
  // HKEY_LOCAL_MACHINE.
  const auto widened = reinterpret_cast<HKEY>(static_cast<LONG_PTR>(stored));
  EXPECT_EQ(RegOpenKeyExW(widened, u"Software", 0, KEY_READ, &other), ERROR_SUCCESS);
  RegCloseKey(other);
}

TEST_F(RegistryTest, EnumerationInNameOrder) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Enum");
  // Created out of order, so returning keys in order of creation would fail the list below.
  for (LPCWSTR name : {u"delta", u"Alpha", u"charlie", u"Bravo"}) RegCloseKey(Create(key, name));
  SetDword(key, u"zulu", 26);
  SetString(key, u"Yankee", u"y");

  std::vector<std::u16string> names;
  WCHAR name[32];
  DWORD chars = 32;
  FILETIME written{};
  // The step resets chars because each call overwrites it with a length: after "Alpha" it would
  // offer room for 5 characters, too few for "Bravo" and its terminator. The loop stops on any
  // error, so the full list is compared afterwards.
  for (DWORD i = 0; RegEnumKeyExW(key, i, name, &chars, nullptr, nullptr, nullptr, &written) == ERROR_SUCCESS;
       ++i, chars = 32) {
    EXPECT_EQ(chars, std::u16string(name).size());
    EXPECT_NE(written.dwHighDateTime, 0u);  // a real time stamp
    names.push_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Alpha", u"Bravo", u"charlie", u"delta"}));

  chars = 4;  // "Bravo" needs 6 with the terminator
  EXPECT_EQ(RegEnumKeyExW(key, 1, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  // On failure the count includes the terminator, giving 6, where success reports 5 for the same
  // name.
  EXPECT_EQ(chars, 6u);
  chars = 32;
  EXPECT_EQ(RegEnumKeyExW(key, 4, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

  // The starting letter shows whether the call really writes an empty class name.
  WCHAR klass[8] = {u'x'};
  DWORD class_chars = 8;
  chars = 32;
  EXPECT_EQ(RegEnumKeyExW(key, 0, name, &chars, nullptr, klass, &class_chars, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(klass[0], 0);
  EXPECT_EQ(class_chars, 0u);

  DWORD type = 0;
  BYTE data[16];
  DWORD size = sizeof data;
  chars = 32;
  // Values are numbered apart from sub-keys, so index 0 is the first value although four keys
  // exist.
  ASSERT_EQ(RegEnumValueW(key, 0, name, &chars, nullptr, &type, data, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name), u"Yankee");
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 4u);
  chars = 32;
  // Room for 2 bytes, while the DWORD under "zulu" needs 4; the call reports the needed size.
  size = 2;
  EXPECT_EQ(RegEnumValueW(key, 1, name, &chars, nullptr, &type, data, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 4u);
  chars = 32;
  EXPECT_EQ(RegEnumValueW(key, 2, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  RegCloseKey(key);
}

TEST_F(RegistryTest, DeletingAKeyTakesEverythingBelowIt) {
  // This handle stays open across the deletion to show what becomes of it.
  HKEY command = Create(HKEY_CLASSES_ROOT, u"Zerko_pngfile\\Shell\\Open\\Command");
  SetString(command, nullptr, u"\\Windows\\zcapture.exe \"%1\"");
  HKEY icon = Create(HKEY_CLASSES_ROOT, u"Zerko_pngfile\\DefaultIcon");
  RegCloseKey(icon);
  // Shares its first letters with the doomed key, so a deletion that matched paths by bare prefix
  // would take it too.
  RegCloseKey(Create(HKEY_CLASSES_ROOT, u"Zerko_pngfileSibling"));

  ASSERT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u"zerko_PNGFILE"), ERROR_SUCCESS);
  HKEY gone = nullptr;
  for (LPCWSTR path : {u"Zerko_pngfile", u"Zerko_pngfile\\Shell\\Open\\Command", u"Zerko_pngfile\\DefaultIcon"}) {
    EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, path, 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
  }
  HKEY sibling = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"Zerko_pngfileSibling", 0, KEY_READ, &sibling), ERROR_SUCCESS);
  RegCloseKey(sibling);

  // The handle still open on the deleted key says so.
  DWORD size = 0;
  // The handle itself is still valid, hence a different error from that of a closed one, and it
  // still has to be closed.
  EXPECT_EQ(RegQueryValueExW(command, nullptr, nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
  EXPECT_EQ(RegSetValueExW(command, u"x", 0, REG_NONE, nullptr, 0), ERROR_KEY_DELETED);
  EXPECT_EQ(RegCreateKeyExW(command, u"x", 0, nullptr, 0, KEY_READ, nullptr, &gone, nullptr), ERROR_KEY_DELETED);
  EXPECT_EQ(RegCloseKey(command), ERROR_SUCCESS);

  // A key deleted and created again is a new key.
  RegCloseKey(Create(HKEY_CLASSES_ROOT, u"Zerko_pngfile"));
  // The new key starts empty; the old sub-keys must not reappear under the same name.
  EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"Zerko_pngfile\\Shell", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, RootsCannotBeDeleted) {
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u""), ERROR_ACCESS_DENIED);
  // Backslashes are dropped from paths, so a lone one names the root itself, just like the empty
  // string.
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"\\"), ERROR_ACCESS_DENIED);
  // A null name is refused as a bad argument, not taken as the key itself.
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, nullptr), ERROR_INVALID_PARAMETER);
  // An opened key may delete itself through an empty sub-key.
  HKEY key = Create(HKEY_LOCAL_MACHINE, u"Temporary");
  EXPECT_EQ(RegDeleteKeyW(key, u""), ERROR_SUCCESS);
  // The key is gone, but its handle is still the caller's to close.
  RegCloseKey(key);
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Temporary", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, RootsAreSeparate) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Same");
  RegCloseKey(key);
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_CLASSES_ROOT}) {
    // The same path under another root must be absent, so the root is part of a key's identity.
    EXPECT_EQ(RegOpenKeyExW(root, u"Software\\Same", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  }
}

TEST_F(RegistryTest, ValuesOutliveTheConnection) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Zerko\\Lumorax\\Capture");
  SetDword(key, u"AutoSave", 1);
  SetString(key, u"LastFolder", u"\\My Documents\\Captures");
  RegCloseKey(key);

  ZRegSetDatabasePath((z::test::MakeTempDir("other") + "/registry.sqlite3").c_str());
  // Proves that the switch took effect; otherwise the reads after switching back could be served
  // by the first connection.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Zerko", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);

  ZRegSetDatabasePath(db_path_.c_str());
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Zerko\\Lumorax\\Capture", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  WCHAR folder[64];
  DWORD size = sizeof folder;
  ASSERT_EQ(RegQueryValueExW(key, u"LastFolder", nullptr, nullptr, reinterpret_cast<BYTE*>(folder), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(folder), u"\\My Documents\\Captures");
  RegCloseKey(key);
}

TEST_F(RegistryTest, HandlesDoNotSurviveADatabaseSwitch) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software");
  // Naming the same file again still counts as a switch and ends the open handles.
  ZRegSetDatabasePath(db_path_.c_str());
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, UnopenableDatabaseIsReported) {
  const std::string blocker = z::test::MakeTempDir("blocked") + "/file";
  std::FILE* f = std::fopen(blocker.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  ZRegSetDatabasePath((blocker + "/registry.sqlite3").c_str());  // below a plain file
  HKEY key = nullptr;
  // Setting the path returns no result, so a bad location shows up at the first call that needs
  // the database.
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_CANTOPEN);
  EXPECT_EQ(key, nullptr);

  const std::string junk = z::test::MakeTempDir("junk") + "/registry.sqlite3";
  // An existing file that is no database must give a different error from a path that cannot be
  // opened.
  f = std::fopen(junk.c_str(), "w");
  std::fputs("this is not a database, just some text that is long enough to look like a header", f);
  std::fclose(f);
  ZRegSetDatabasePath(junk.c_str());
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_BADDB);
  // Never taken for a new database: the text stays as it was.
  EXPECT_EQ(std::filesystem::file_size(junk), 80u);
}

// The default location follows XDG_CONFIG_HOME, then HOME.
TEST(RegistryLocation, DefaultFileUnderTheUsersConfigFolder) {
  // Neither "deeper" nor "config" exists yet, so the folders have to be made along with the file.
  const std::string config = z::test::MakeTempDir("xdg") + "/deeper/config";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  // Null selects the default location. It is set after each change of the environment so that the
  // new variables are the ones used.
  ZRegSetDatabasePath(nullptr);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"k", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_TRUE(std::filesystem::exists(config + "/zerko/registry.sqlite3"));

  const std::string home = z::test::MakeTempDir("home");
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", home.c_str(), 1);
  ZRegSetDatabasePath(nullptr);
  // Finding "k" here would mean that the database under the earlier folder was still in use.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"k", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"k", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_TRUE(std::filesystem::exists(home + "/.config/zerko/registry.sqlite3"));
}

}  // namespace
