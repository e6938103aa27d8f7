/*
 * Fills the type combo from the request's pairs and swaps the typed name's extension for the
 * selected type's, both functions parsing the same pairs so that a combo position is also an index
 * into the parsed list.
 */
#include "companions/fileshell/type_list.h"

#include "companions/fileshell/api/file_shell_api.h"
#include "platform/kernel/kernel.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

void FillTypeList(HWND combo, LPCWSTR pairs, DWORD index) {
  const std::vector<FileType> types = ParseTypeList(pairs);
  for (const FileType& type : types) {
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(type.description.c_str()));
  }
  const DWORD selected = index ? index - 1 : 0;
  SendMessageW(combo, CB_SETCURSEL, selected < types.size() ? selected : 0, 0);
}

void MatchNameToType(HWND dialog, LPCWSTR pairs, NameMatch when) {
  const std::vector<FileType> types = ParseTypeList(pairs);
  const auto chosen = static_cast<size_t>(SendDlgItemMessageW(dialog, IDC_FILE_TYPE, CB_GETCURSEL, 0, 0));
  // With nothing selected CB_GETCURSEL returns -1, which becomes a huge size_t and fails the range
  // test.
  if (chosen >= types.size() || types[chosen].extension.empty()) return;
  WCHAR name[MAX_PATH] = {};
  GetDlgItemTextW(dialog, IDC_FILE_NAME, name, MAX_PATH);
  LPWSTR dot = StrRChrW(name, nullptr, u'.');
  if (!dot) return;
  bool listed = false;
  for (const FileType& type : types) {
    listed = listed || (!type.extension.empty() && lstrcmpiW(dot, type.extension.c_str()) == 0);
  }
  // With .bmp and .gif listed, a change of type to .gif turns a.bmp into a.gif but leaves a.txt;
  // at opening it is the reverse.
  if (listed != (when == NameMatch::kTypeChanged)) return;
  std::u16string renamed(name, dot);
  renamed += types[chosen].extension;
  SetDlgItemTextW(dialog, IDC_FILE_NAME, renamed.c_str());
}
