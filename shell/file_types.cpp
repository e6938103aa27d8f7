/*
 * Links file extensions to programs under HKEY_CLASSES_ROOT, undoes such links and looks them up.
 * An extension key names a class in its default value, and the class key holds the description,
 * icon and open command. When an own class takes over an extension, the earlier class and content
 * type are kept as extra values on the extension key itself, and UnregisterFileType relies on them
 * to put things back. Lookup follows the same path from extension to class to command.
 */
#include "shell/file_types.h"

#include <string>

#include "platform/desktop/desktop_defaults.h"
#include "platform/kernel/kernel.h"
#include "shell/known_folders.h"
#include "shell/regkey.h"

namespace {

constexpr LPCWSTR kClassBackup = u"ZerkoLXBackup";
constexpr LPCWSTR kTypeBackup = u"ZerkoTypeBackup";
constexpr LPCWSTR kContentType = u"Content Type";
// Six characters long, the count UnregisterFileType compares; change both together.
constexpr LPCWSTR kOwnClassPrefix = u"Zerko_";
constexpr DWORD kRegisterClassChars = 64;
constexpr DWORD kRegisterTypeChars = 63;
constexpr DWORD kUnregisterChars = 63;
constexpr DWORD kClassChars = 256;
constexpr DWORD kCommandChars = 284;

// From the last "." (the whole text when there is none).
std::u16string ExtensionOf(LPCWSTR name) {
  LPCWSTR dot = StrRChrW(name, nullptr, u'.');
  return dot ? dot : name;
}

std::u16string Lowered(std::u16string text) {
  CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

// The first character is dropped as the dot, so the extension must not be empty: ".jpg" gives
// "jpgfile", or "Zerko_jpgfile" for an own class.
std::u16string ClassName(const std::u16string& extension, bool own) {
  return (own ? std::u16string(kOwnClassPrefix) : std::u16string()) + extension.substr(1) + u"file";
}

bool IsAcceptableProgram(LPCWSTR program) {
  const DWORD attributes = GetFileAttributesW(program);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  // A full path must exist, but a bare name such as "viewer.exe" may pass unfound, since
  // ResolveProgram later looks for it in the Windows folder.
  if (attributes == INVALID_FILE_ATTRIBUTES && program[0] == u'\\') return false;
  LPCWSTR dot = StrRChrW(program, nullptr, u'.');
  return dot && lstrcmpiW(dot + 1, u"exe") == 0;
}

// The extension key's default becomes the own class, keeping what was there.
void TakeOverExtension(RegKey& key, const std::u16string& className) {
  WCHAR earlier[kRegisterClassChars] = u"";
  // No earlier class is saved as an empty text, which UnregisterFileType tells apart from a
  // missing backup.
  if (!key.GetString(nullptr, earlier, kRegisterClassChars)) earlier[0] = 0;
  // Registering twice must stop here, or the own class would be saved over the user's earlier one.
  if (className == earlier) return;
  key.SetString(kClassBackup, earlier);
  key.SetString(nullptr, className.c_str());
  WCHAR contentType[kRegisterTypeChars];
  if (key.GetString(kContentType, contentType, kRegisterTypeChars)) {
    key.SetString(kTypeBackup, contentType);
    // The content type is moved, not copied: it described the earlier class's handling and comes
    // back on unregistering.
    key.DeleteValue(kContentType);
  }
}

BOOL WriteDefault(const std::u16string& keyPath, LPCWSTR text) {
  return WriteRegString(HKEY_CLASSES_ROOT, keyPath.c_str(), nullptr, text);
}

BOOL CreateKey(const std::u16string& keyPath) {
  RegKey key(nullptr, HKEY_CLASSES_ROOT);
  return key.Open(keyPath.c_str(), TRUE);
}

BOOL WriteClass(const std::u16string& className, const std::u16string& extension, LPCWSTR program,
                LPCWSTR description, int iconNumber) {
  std::u16string text = description ? std::u16string(description) : std::u16string();
  // A null description is made from the extension, ".jpg" giving "JPG File"; an empty one is
  // written as it is.
  if (!description) {
    std::u16string upper = extension.substr(1);
    CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    text = upper + u" File";
  }
  WriteDefault(className, text.c_str());
  // The minus sign marks the number as a resource identifier, not a position: 101 gives
  // "program.exe,-101".
  std::u16string icon = std::u16string(program) + u",-" + z::WideFromUtf8(std::to_string(iconNumber));
  WriteDefault(className + u"\\DefaultIcon", icon.c_str());
  CreateKey(className + u"\\Shell");
  CreateKey(className + u"\\Shell\\Open");
  // A path with a space needs quotation marks, or FirstWord and other readers of the command would
  // cut it at the space. The file argument is quoted in either case.
  const bool spaced = StrChrW(program, u' ') != nullptr;
  std::u16string quotedProgram = spaced ? u"\"" + std::u16string(program) + u"\"" : std::u16string(program);
  std::u16string command = quotedProgram + u" \"%1\"";
  // Only this last write decides the result.
  return WriteDefault(className + u"\\Shell\\Open\\Command", command.c_str());
}

// The first word of a command line: up to the closing quotation mark when
// it begins with one, else up to the first space.
std::u16string FirstWord(const std::u16string& command) {
  if (!command.empty() && command[0] == u'"') {
    const std::size_t close = command.find(u'"', 1);
    // The command "\Program Files\a.exe" "%1" gives \Program Files\a.exe; without a closing mark
    // everything after the first one is taken.
    return command.substr(1, close == std::u16string::npos ? std::u16string::npos : close - 1);
  }
  return command.substr(0, command.find(u' '));
}

// The registered command for the extension; "" when there is none.
std::u16string RegisteredCommand(const std::u16string& extension) {
  WCHAR className[kClassChars];
  // Two steps: the extension's default value names the class, whose open command is then read.
  // Either one missing gives an empty text.
  if (!ReadRegString(HKEY_CLASSES_ROOT, extension.c_str(), nullptr, className, kClassChars)) return {};
  std::u16string commandKey = std::u16string(className) + u"\\Shell\\Open\\Command";
  WCHAR command[kCommandChars];
  if (!ReadRegString(HKEY_CLASSES_ROOT, commandKey.c_str(), nullptr, command, kCommandChars)) return {};
  return command;
}

// A program named without a path is looked for in the Windows folder.
std::u16string ResolveProgram(const std::u16string& program) {
  if (program.empty() || program[0] == u'\\') return program;
  WCHAR windows[MAX_PATH];
  if (!GetSpecialFolder(CSIDL_WINDOWS, windows)) return program;
  std::u16string candidate = std::u16string(windows) + u"\\" + program;
  // When the Windows folder has no such file, the name is returned unchanged and not treated as a
  // failure.
  return GetFileAttributesW(candidate.c_str()) != INVALID_FILE_ATTRIBUTES ? candidate : program;
}

}  // namespace

BOOL RegisterFileType(LPCWSTR extension, LPCWSTR program, BOOL ownClass, LPCWSTR description,
                      int iconNumber) {
  if (!extension || !program || !IsAcceptableProgram(program)) return 0;
  // Lower case here also gives the class name one spelling, whatever the caller passed.
  const std::u16string ext = Lowered(ExtensionOf(extension));
  const std::u16string className = ClassName(ext, ownClass);
  RegKey key(nullptr, HKEY_CLASSES_ROOT);
  if (key.Open(ext.c_str(), TRUE)) {
    // An own class saves what it replaces; a plain class name is written over the earlier one
    // without a backup.
    if (ownClass) TakeOverExtension(key, className);
    else key.SetString(nullptr, className.c_str());
  }
  key.Close();
  return WriteClass(className, ext, program, description, iconNumber);
}

BOOL UnregisterFileType(LPCWSTR extension) {
  if (!extension || !*extension) return 0;
  RegKey key(nullptr, HKEY_CLASSES_ROOT);
  WCHAR current[kUnregisterChars];
  // Acts only on an extension whose current class has the own prefix, so an association another
  // program has since taken is left alone.
  if (!key.Open(extension, TRUE) || !key.GetString(nullptr, current, kUnregisterChars) ||
      StrCmpNIW(current, kOwnClassPrefix, 6) != 0) {
    return 0;
  }
  WCHAR earlier[kUnregisterChars];
  // Without a backup value there is no record of the earlier state, so nothing is changed.
  if (!key.GetString(kClassBackup, earlier, kUnregisterChars)) return 0;
  // Stays 0 unless an earlier class name is written back, even when the clean-up below does its
  // work.
  BOOL result = 0;
  if (earlier[0]) result = key.SetString(nullptr, earlier);
  WCHAR contentType[kUnregisterChars];
  // Put back also when there was no earlier class: the type is the user's.
  const bool hadType = key.GetString(kTypeBackup, contentType, kUnregisterChars) != 0;
  if (hadType) {
    key.SetString(kContentType, contentType);
    key.DeleteValue(kTypeBackup);
  }
  key.DeleteValue(kClassBackup);
  // With no earlier class but a content type, the key existed before: just its default goes and
  // the key stays.
  if (!earlier[0] && hadType) key.DeleteValue(nullptr);
  key.Close();
  RegKey root(nullptr, HKEY_CLASSES_ROOT);
  // Neither class nor type was saved, so the whole extension key is deleted, after the handle to
  // it was closed.
  if (!earlier[0] && !hadType) root.DeleteSubKey(extension);
  // The own class key is deleted unless the restored class carries the own prefix too and may
  // still be needed.
  if (StrCmpNIW(earlier, kOwnClassPrefix, 6) != 0) {
    root.DeleteSubKey(ClassName(extension, true).c_str());
  }
  return result;
}

BOOL GetAssociatedProgram(LPCWSTR fileName, LPWSTR out) {
  // A null out is allowed and turns the call into a plain test for an association.
  if (out) out[0] = 0;
  if (!fileName) return 0;
  const std::u16string command = RegisteredCommand(ExtensionOf(fileName));
  std::u16string program;
  // A registered command comes first; the desktop's default program is asked when the registry
  // gives none.
  if (!command.empty()) program = ResolveProgram(FirstWord(command));
  else program = z::shell::DesktopDefaultProgram(fileName);
  if (program.empty()) return 0;
  // Copies at most MAX_PATH characters with the terminator, cutting a longer path.
  if (out) lstrcpynW(out, program.c_str(), MAX_PATH);
  return 1;
}
