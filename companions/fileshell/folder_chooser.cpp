/*
 * Builds a list of folders and lets the user pick one in a modal dialog. ShowChoices puts the
 * labels into the list box in the order of the choices vector, and TakeSelected uses the list
 * index as an index into that vector, so the box must keep insertion order. The state lives on
 * ChooseFolder's stack while the dialog runs, and ChooserProc reaches it through DWL_USER. Going
 * up rebuilds vector and list together; any other pick stores the path and ends the dialog with
 * IDOK.
 */
#include "companions/fileshell/folder_chooser.h"

#include <algorithm>

#include "companions/fileshell/locations.h"
#include "platform/kernel/kernel.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {
// The folder is the one now shown. The chosen pointer is the caller's string, written only by
// Choose, so a cancel leaves it as it was.
struct ChooserState {
  std::u16string folder;
  std::vector<FolderChoice> choices;
  std::u16string* chosen;
};

std::u16string ParentOf(const std::u16string& folder) {
  const auto slash = folder.find_last_of(u'\\');
  // "\Docs\Work" gives "\Docs"; in "\Docs" the only backslash is at 0, so the parent is the root.
  if (slash == std::u16string::npos || slash == 0) return u"\\";
  return folder.substr(0, slash);
}

std::vector<std::u16string> SubFolders(const std::u16string& folder) {
  std::vector<std::u16string> names;
  const std::u16string pattern = (folder.ends_with(u'\\') ? folder : folder + u"\\") + u"*";
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(pattern.c_str(), &entry);
  // A folder that cannot be searched counts as one without sub-folders; the chooser still offers
  // the way up and the locations.
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::u16string name = entry.cFileName;
    const bool folder_entry = entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    const bool hidden = entry.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN;
    if (folder_entry && !hidden && name != u"." && name != u"..") names.push_back(name);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  std::sort(names.begin(), names.end(),
            [](const std::u16string& a, const std::u16string& b) { return lstrcmpiW(a.c_str(), b.c_str()) < 0; });
  return names;
}

void ShowChoices(HWND dialog, ChooserState* state, const std::u16string& folder) {
  state->folder = folder;
  state->choices = FolderChoices(folder);
  SetDlgItemTextW(dialog, IDC_FOLDER_SHOWN, z::ShownPath(folder).c_str());
  HWND list = GetDlgItem(dialog, IDC_FOLDER_LIST);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (const FolderChoice& c : state->choices) {
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.label.c_str()));
  }
  SendMessageW(list, LB_SETCURSEL, 0, 0);
}

void Choose(HWND dialog, ChooserState* state, const std::u16string& folder) {
  *state->chosen = folder;
  EndDialog(dialog, IDOK);
}

// ".." goes up and stays in the chooser; any other entry is the choice.
void TakeSelected(HWND dialog, ChooserState* state) {
  const LRESULT at = SendDlgItemMessageW(dialog, IDC_FOLDER_LIST, LB_GETCURSEL, 0, 0);
  // With nothing selected the list box answers a negative value.
  if (at < 0 || static_cast<size_t>(at) >= state->choices.size()) return;
  // A copy, because ShowChoices replaces the vector while it still uses the path passed to it.
  const FolderChoice choice = state->choices[static_cast<size_t>(at)];
  // SubFolders drops the real ".." entries and locations carry brackets, so this label can only be
  // the parent entry.
  if (choice.label == u"..") {
    ShowChoices(dialog, state, choice.path);
  } else {
    Choose(dialog, state, choice.path);
  }
}

INT_PTR ChooserProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongW(dialog, DWL_USER, lparam);
    auto* state = reinterpret_cast<ChooserState*>(lparam);
    ShowChoices(dialog, state, state->folder);
    SetFocus(GetDlgItem(dialog, IDC_FOLDER_LIST));
    // FALSE keeps the dialog manager from moving the focus just set.
    return FALSE;
  }
  auto* state = reinterpret_cast<ChooserState*>(GetWindowLongW(dialog, DWL_USER));
  // Messages sent before WM_INITDIALOG find no state yet.
  if (!state || message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wparam);
  if (id == IDOK || (id == IDC_FOLDER_LIST && HIWORD(wparam) == LBN_DBLCLK)) {
    TakeSelected(dialog, state);
  } else if (id == IDC_FOLDER_HERE) {
    Choose(dialog, state, state->folder);
  } else if (id == IDCANCEL) {
    EndDialog(dialog, IDCANCEL);
  } else {
    return FALSE;
  }
  return TRUE;
}
}  // namespace

std::vector<FolderChoice> FolderChoices(const std::u16string& folder) {
  std::vector<FolderChoice> choices;
  if (folder != u"\\") choices.push_back({u"..", ParentOf(folder)});
  // The root already ends with a backslash; adding another would give "\\Work" instead of "\Work".
  const std::u16string base = folder.ends_with(u'\\') ? folder : folder + u"\\";
  for (const std::u16string& name : SubFolders(folder)) choices.push_back({name, base + name});
  for (const StorageLocation& location : StorageLocations()) {
    choices.push_back({u"[" + location.label + u"]", location.path});
  }
  return choices;
}

bool ChooseFolder(HWND owner, const std::u16string& folder, std::u16string* chosen) {
  ChooserState state{folder, {}, chosen};
  // The template is in this library's resources, so the module is found from an address inside it
  // and not from the program that loaded it.
  HINSTANCE module = z::ModuleFromAddress(reinterpret_cast<const void*>(&ChooseFolder));
  // The owner passed in is the bar, a child window; its parent dialog is the one to block. A
  // dialog that cannot be created does not return IDOK and counts as no pick.
  return DialogBoxParamW(module, MAKEINTRESOURCEW(IDD_CHOOSE_FOLDER), GetParent(owner), &ChooserProc,
                         reinterpret_cast<LPARAM>(&state)) == IDOK;
}
