/*
 * Carries out the registry commands, printing results on stdout. Most commands open or create
 * their key through Key, run registry calls until one returns an error, and hand that code to Fail
 * for the message and exit status 1. List and Export gather names and values into vectors before
 * they print, using enumeration helpers that retry with larger buffers. Names and text are UTF-8
 * outside and UTF-16 in the registry calls, so they are converted at each crossing.
 */
#include "tools/zreg/commands.h"

#include "platform/kernel/text.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace zreg {

namespace {

// Closes the key when the command is done with it.
class Key {
 public:
  Key() = default;
  // A copy would own the same handle, and both destructors would close it.
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  ~Key() {
    if (handle_) RegCloseKey(handle_);
  }
  // Call Open or Create once per Key: a second success would overwrite handle_ and leave the first
  // handle unclosed.
  LONG Open(const KeyName& name, REGSAM access) {
    return RegOpenKeyExW(name.root, z::WideFromUtf8(name.path).c_str(), 0, access, &handle_);
  }
  // Opens the key if it exists and makes it otherwise, so the set commands need no separate test.
  // The handle is for writing only.
  LONG Create(const KeyName& name) {
    return RegCreateKeyExW(name.root, z::WideFromUtf8(name.path).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                           &handle_, nullptr);
  }
  HKEY get() const { return handle_; }

 private:
  HKEY handle_ = nullptr;
};

// A code without a text of its own still shows its number, as in "error 87".
std::string Reason(LONG error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND: return "not found";
    case ERROR_ACCESS_DENIED: return "access denied";
    case ERROR_KEY_DELETED: return "the key was deleted meanwhile";
    case ERROR_CANTOPEN: return "cannot open the registry database";
    case ERROR_SHARING_VIOLATION: return "the registry database stayed busy";
    case ERROR_DISK_FULL: return "disk full";
    case ERROR_CANTREAD: return "the registry database cannot be read";
    case ERROR_CANTWRITE: return "the registry database cannot be written";
    case ERROR_BADDB: return "not a registry database (left as it is)";
    case ERROR_WRITE_PROTECT: return "the registry database is read-only";
    default: return "error " + std::to_string(error);
  }
}

// Every complaint names the database file first: the same key may live in
// several of them.
int Fail(const std::string& what, LONG error) {
  std::fprintf(stderr, "zreg: %s: %s: %s\n", ZRegDatabasePath().c_str(), what.c_str(), Reason(error).c_str());
  return 1;
}

std::string ValueLabel(const KeyName& key, const std::string& name) {
  return key.Full() + ": value \"" + name + "\"";
}

// Asks for the size with no buffer, then for the data. Another process may change the value
// between the two calls, hence the loop.
LONG ReadValue(HKEY key, const std::u16string& name, ValueData* value) {
  for (;;) {
    DWORD size = 0;
    LONG error = RegQueryValueExW(key, name.c_str(), nullptr, &value->type, nullptr, &size);
    if (error != ERROR_SUCCESS) return error;
    value->bytes.resize(size);
    error = RegQueryValueExW(key, name.c_str(), nullptr, &value->type, value->bytes.data(), &size);
    if (error != ERROR_MORE_DATA) {  // else it grew in between: ask again
      // The second call reports the length it really wrote, which may be less than the first
      // answer if the value shrank.
      value->bytes.resize(size);
      return error;
    }
  }
}

// Every sub-key's name, in the registry's order.
LONG SubKeys(HKEY key, std::vector<std::u16string>* names) {
  std::u16string name(64, u'\0');
  for (DWORD index = 0;;) {
    // Goes in as the buffer's capacity and comes out as the name's length, so it is set afresh on
    // each pass.
    auto chars = static_cast<DWORD>(name.size());
    const LONG error = RegEnumKeyExW(key, index, name.data(), &chars, nullptr, nullptr, nullptr, nullptr);
    if (error == ERROR_NO_MORE_ITEMS) return ERROR_SUCCESS;
    if (error == ERROR_MORE_DATA) {
      // The reported size becomes the new buffer length. The index stays put, so the same sub-key
      // is asked for again.
      name.resize(chars);
      continue;
    }
    if (error != ERROR_SUCCESS) return error;
    names->emplace_back(name.data(), chars);
    ++index;
  }
}

using NamedValue = std::pair<std::u16string, ValueData>;

// Reads names and data together, reusing two buffers for all the values. A 300-byte value finds
// 256 bytes of room at first, the data buffer grows to 300, and the same index is read again.
LONG Values(HKEY key, std::vector<NamedValue>* values) {
  std::u16string name(64, u'\0');
  std::vector<BYTE> data(256);
  for (DWORD index = 0;;) {
    auto chars = static_cast<DWORD>(name.size());
    auto size = static_cast<DWORD>(data.size());
    DWORD type = 0;
    const LONG error = RegEnumValueW(key, index, name.data(), &chars, nullptr, &type, data.data(), &size);
    if (error == ERROR_NO_MORE_ITEMS) return ERROR_SUCCESS;
    if (error == ERROR_MORE_DATA) {  // the name or the data needs more room
      // Either buffer may have been the short one. Each is only ever enlarged, so making room for
      // one does not cut back the other.
      if (chars > name.size()) name.resize(chars);
      if (size > data.size()) data.resize(size);
      continue;
    }
    if (error != ERROR_SUCCESS) return error;
    // Copies just the part this value filled; the rest of the buffers may hold leftovers of
    // earlier, longer entries.
    values->push_back({std::u16string(name.data(), chars), {type, {data.begin(), data.begin() + size}}});
    ++index;
  }
}

std::string DisplayName(const std::u16string& name) { return name.empty() ? "(default)" : z::Utf8FromWide(name); }

// Prints one section for this key, then calls itself for each sub-key, so parents come before
// children. A key is read completely before its heading is printed, so a read error leaves no half
// section, though sections already printed stay.
LONG ExportKey(HKEY key, const std::string& full_name) {
  std::vector<NamedValue> values;
  std::vector<std::u16string> sub_keys;
  LONG error = Values(key, &values);
  if (error == ERROR_SUCCESS) error = SubKeys(key, &sub_keys);
  if (error != ERROR_SUCCESS) return error;
  std::printf("[%s]\n", full_name.c_str());
  for (const auto& [name, value] : values) std::printf("%s\n", ExportLine(z::Utf8FromWide(name), value).c_str());
  std::printf("\n");
  for (const auto& sub_key : sub_keys) {
    HKEY child = nullptr;
    error = RegOpenKeyExW(key, sub_key.c_str(), 0, KEY_READ, &child);
    if (error == ERROR_FILE_NOT_FOUND) continue;  // deleted meanwhile
    if (error == ERROR_SUCCESS) error = ExportKey(child, full_name + "\\" + z::Utf8FromWide(sub_key));
    // Closing comes before the error test, so a failure deep in the tree still closes the opened
    // handles on the way up.
    RegCloseKey(child);
    if (error != ERROR_SUCCESS) return error;
  }
  return ERROR_SUCCESS;
}

}  // namespace

// Both lists are complete before the first line is printed, so a failure prints no partial
// listing. Sub-keys end in a backslash, which tells them from values.
int List(const KeyName& name) {
  Key key;
  std::vector<std::u16string> sub_keys;
  std::vector<NamedValue> values;
  LONG error = key.Open(name, KEY_READ);
  if (error == ERROR_SUCCESS) error = SubKeys(key.get(), &sub_keys);
  if (error == ERROR_SUCCESS) error = Values(key.get(), &values);
  if (error != ERROR_SUCCESS) return Fail(name.Full(), error);

  for (const auto& sub_key : sub_keys) std::printf("%s\\\n", z::Utf8FromWide(sub_key).c_str());
  // Counted in UTF-8 bytes, the same unit in which printf pads the column.
  size_t width = 0;
  for (const auto& v : values) width = std::max(width, DisplayName(v.first).size());
  for (const auto& [value_name, value] : values) {
    std::string shown = ShowValue(value);
    // ShowValue separates the strings of a multi-string by newlines; here they become a visible \0
    // to keep one value on one line. In "a", newline, "b" the newline at 1 turns into two
    // characters, and the search goes on at 3, the "b".
    for (size_t at = 0; (at = shown.find('\n', at)) != std::string::npos; at += 2) shown.replace(at, 1, "\\0");
    std::printf("%-*s  %-13s  %s\n", static_cast<int>(width), DisplayName(value_name).c_str(),
                TypeName(value.type).c_str(), shown.c_str());
  }
  return 0;
}

int Get(const KeyName& name, const std::string& value_name) {
  Key key;
  ValueData value;
  LONG error = key.Open(name, KEY_QUERY_VALUE);
  // A failed open is reported against the key, a failed read against the value, so the message
  // tells which one is missing.
  if (error != ERROR_SUCCESS) return Fail(name.Full(), error);
  error = ReadValue(key.get(), z::WideFromUtf8(value_name), &value);
  if (error != ERROR_SUCCESS) return Fail(ValueLabel(name, value_name), error);
  std::printf("%s\n", ShowValue(value).c_str());
  return 0;
}

// The key is created before the value is stored, so it remains even if storing fails. The number
// is written as its four bytes in memory order.
int SetDword(const KeyName& name, const std::string& value_name, DWORD value) {
  Key key;
  LONG error = key.Create(name);
  if (error != ERROR_SUCCESS) return Fail(name.Full(), error);
  error = RegSetValueExW(key.get(), z::WideFromUtf8(value_name).c_str(), 0, REG_DWORD,
                         reinterpret_cast<const BYTE*>(&value), sizeof value);
  return error == ERROR_SUCCESS ? 0 : Fail(ValueLabel(name, value_name), error);
}

int SetString(const KeyName& name, const std::string& value_name, const std::string& text) {
  Key key;
  LONG error = key.Create(name);
  if (error != ERROR_SUCCESS) return Fail(name.Full(), error);
  const std::u16string wide = z::WideFromUtf8(text);
  // The size is in bytes and includes the terminator: "abc" takes (3 + 1) * 2 = 8. ExportLine
  // writes a REG_SZ as quoted text only if that terminator is there.
  error = RegSetValueExW(key.get(), z::WideFromUtf8(value_name).c_str(), 0, REG_SZ,
                         reinterpret_cast<const BYTE*>(wide.c_str()),
                         static_cast<DWORD>((wide.size() + 1) * sizeof(WCHAR)));
  return error == ERROR_SUCCESS ? 0 : Fail(ValueLabel(name, value_name), error);
}

int DeleteKey(const KeyName& name) {
  const LONG error = RegDeleteKeyW(name.root, z::WideFromUtf8(name.path).c_str());
  return error == ERROR_SUCCESS ? 0 : Fail(name.Full(), error);
}

int DeleteValue(const KeyName& name, const std::string& value_name) {
  Key key;
  // Opens rather than creates, so deleting from a missing key is an error and does not leave a new
  // empty key behind.
  LONG error = key.Open(name, KEY_SET_VALUE);
  if (error != ERROR_SUCCESS) return Fail(name.Full(), error);
  error = RegDeleteValueW(key.get(), z::WideFromUtf8(value_name).c_str());
  return error == ERROR_SUCCESS ? 0 : Fail(ValueLabel(name, value_name), error);
}

int Export(const KeyName* name) {
  std::vector<KeyName> starts;
  if (name) {
    starts.push_back(*name);
  } else {
    // ParseKeyName fills the entry that emplace_back has just added. Its result needs no test,
    // because the three names are in its own table.
    for (const char* root : {"HKCR", "HKCU", "HKLM"}) ParseKeyName(root, &starts.emplace_back());
  }
  for (const KeyName& start : starts) {
    // Declared inside the loop so that each root is closed before the next one opens. The first
    // root that fails ends the export.
    Key key;
    LONG error = key.Open(start, KEY_READ);
    if (error == ERROR_SUCCESS) error = ExportKey(key.get(), start.Full());
    if (error != ERROR_SUCCESS) return Fail(start.Full(), error);
  }
  return 0;
}

}  // namespace zreg
