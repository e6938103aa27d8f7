/*
 * Asks the user where to save, using one path buffer for both the proposal and the answer.
 * AskSaveFileName cuts the proposal into folder and title inside the buffer, points a dialog
 * request at both pieces and, once confirmed, adds an extension if the chosen name has none. The
 * SaveAsDialog object must live through the call because the hook reaches the quality controls by
 * way of it. After a cancel the buffer may still be cut in two.
 */
#include <cstring>
#include <string>

#include "app/file_facts.h"
#include "app/file_shell.h"
#include "app/save_as_dialog.h"
#include "companions/fileshell/api/type_pairs.h"
#include "imaging/formats/img_format_registry.h"
#include "imaging/formats/img_format_table.h"
#include "platform/kernel/kernel.h"

namespace {
// Label and pattern alternate, each closed by a NUL, and the literal's own final NUL ends the
// list. Types count from 1, so the two index constants below must follow this order.
constexpr WCHAR kTypesWithPng[] = u"JPEG Image Format\0*.jpg\0BMP Image Format\0*.bmp\0PNG Image Format\0*.png\0";
constexpr WCHAR kTypesWithoutPng[] = u"JPEG Image Format\0*.jpg\0BMP Image Format\0*.bmp\0";
constexpr DWORD kBmpIndex = 2;
constexpr DWORD kPngIndex = 3;
constexpr DWORD kRequestFlags = OFN_OVERWRITEPROMPT | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_PROJECT;

// Splits the proposal in place into folder and file title; null when it
// names a folder or has no folder part.
LPWSTR SplitProposal(LPWSTR path) {
  if (IsFolder(path)) return nullptr;
  LPWSTR slash = StrRChrW(path, nullptr, u'\\');
  if (!slash) return nullptr;
  if (slash != path) {
    *slash = 0;
    return slash + 1;
  }
  // In the root the folder is "\" itself: move the text one place right.
  const int length = lstrlenW(path);
  // The shifted text needs length + 2 characters: "\a.jpg" (6) becomes "\", NUL, "a.jpg", NUL,
  // which is 8.
  if (length + 2 > static_cast<int>(MAX_PATH)) return nullptr;
  std::memmove(path + 1, path, (length + 1) * sizeof(WCHAR));
  path[1] = 0;
  return path + 2;
}

DWORD TypeIndexFor(LPCWSTR title, bool with_png) {
  LPCWSTR dot = title ? StrRChrW(title, nullptr, u'.') : nullptr;
  if (!dot) return 0;
  if (lstrcmpiW(dot + 1, u"bmp") == 0) return kBmpIndex;
  if (with_png && lstrcmpiW(dot + 1, u"png") == 0) return kPngIndex;
  return 0;
}

// Adds the chosen type's extension when the file name has none.
void AppendTypeExtension(LPWSTR path, LPCWSTR types, DWORD index) {
  LPCWSTR slash = StrRChrW(path, nullptr, u'\\');
  LPCWSTR name = slash ? slash + 1 : path;
  // Looking past the last backslash keeps a dot in a folder name from counting: "\my.docs\shot"
  // still gets an extension.
  if (StrChrW(name, u'.')) return;
  const std::u16string extension = ExtensionOfType(types, index);
  if (lstrlenW(path) + static_cast<int>(extension.size()) < static_cast<int>(MAX_PATH)) {
    lstrcatW(path, extension.c_str());
  }
}
}  // namespace

LPCWSTR SaveTypeList(bool with_png) { return with_png ? kTypesWithPng : kTypesWithoutPng; }

BOOL AskSaveFileName(LPWSTR path, DWORD* quality, HWND parent, HINSTANCE instance) {
  SaveAsDialog dialog(path, *quality);
  LPWSTR title = SplitProposal(path);
  const bool with_png = HasFormat(GetFormatTable(), u"png", 1);
  LPCWSTR types = SaveTypeList(with_png);

  OPENFILENAMEW request{};
  request.lStructSize = sizeof request;
  request.hwndOwner = parent;
  request.hInstance = instance;
  request.lpstrFilter = types;
  request.nFilterIndex = TypeIndexFor(title, with_png);
  request.lpstrFile = path;
  request.nMaxFile = MAX_PATH;
  request.lpstrFileTitle = title;
  request.Flags = kRequestFlags;
  request.lpfnHook = &SaveAsHookProc;
  request.lpTemplateName = MAKEINTRESOURCEW(IDD_SAVE_AS);
  if (!LOBYTE(static_cast<DWORD_PTR>(ShellGetSaveFileName(&request)))) return 0;

  *quality = dialog.Quality();
  // The index is read after the call because the user may have picked another type.
  AppendTypeExtension(path, types, request.nFilterIndex);
  return 1;
}
