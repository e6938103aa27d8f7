/*
 * Runs the save dialog from its first message to the path written into the request. OnInit stores
 * the state in DWL_USER and fills the controls before the hook is told, so the hook meets a filled
 * dialog. ShowFolder is the one route to another folder and keeps the state, the bar and the
 * location list in step, whether the change came from the bar, the list or a typed name. Commands
 * pass the hook before the dialog acts on them, and OnSave ends the dialog only after its checks
 * on the name.
 */
#include "companions/fileshell/save_dialog.h"

#include <string_view>

#include "companions/fileshell/folder_bar.h"
#include "companions/fileshell/type_list.h"
#include "platform/kernel/kernel.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {
SaveDialogState* StateOf(HWND dialog) {
  return reinterpret_cast<SaveDialogState*>(GetWindowLongW(dialog, DWL_USER));
}

UINT_PTR CallHook(const SaveDialogState& state, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  const LPOPENFILENAMEW request = state.request;
  // The hook needs both the flag and the pointer. Without it the answer is 0, "not handled", and
  // the dialog does its own work.
  if (!(request->Flags & OFN_ENABLEHOOK) || !request->lpfnHook) return 0;
  return request->lpfnHook(dialog, message, wparam, lparam);
}

void ShowFolder(HWND dialog, SaveDialogState& state, const std::u16string& folder) {
  state.folder = folder;
  // Setting the text does not make the bar send FBN_FOLDERCHANGED; only a pick does, so this
  // cannot loop.
  SetDlgItemTextW(dialog, IDC_FOLDER_BAR, folder.c_str());
  const int location = LocationOf(state.locations, folder);
  HWND list = GetDlgItem(dialog, IDC_LOCATION);
  const int count = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // Items are found by their data, the index into state.locations, because their position in the
    // box may differ from it.
    if (static_cast<int>(SendMessageW(list, CB_GETITEMDATA, i, 0)) == location) {
      SendMessageW(list, CB_SETCURSEL, i, 0);
      return;
    }
  }
  // No location holds the folder, so the list shows none rather than the previous one.
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

void FillLocations(HWND dialog, SaveDialogState& state) {
  state.locations = StorageLocations();
  HWND list = GetDlgItem(dialog, IDC_LOCATION);
  for (size_t i = 0; i < state.locations.size(); ++i) {
    const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(state.locations[i].label.c_str()));
    // The box answers where it put the item; the data ties that place back to the location's
    // index.
    if (at >= 0) SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
  }
}

// Into the name box with its text selected, so typing replaces it.
void FocusName(HWND dialog) {
  // Unlike a plain SetFocus, this message also lets the dialog manager select the text and update
  // the default button. TRUE says that a window handle is passed.
  SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDC_FILE_NAME)), TRUE);
}

INT_PTR OnInit(HWND dialog, SaveDialogState* state) {
  SetWindowLongW(dialog, DWL_USER, reinterpret_cast<LONG_PTR>(state));
  const LPOPENFILENAMEW request = state->request;
  FillTypeList(GetDlgItem(dialog, IDC_FILE_TYPE), request->lpstrFilter, request->nFilterIndex);
  if (request->lpstrFileTitle) SetDlgItemTextW(dialog, IDC_FILE_NAME, request->lpstrFileTitle);
  MatchNameToType(dialog, request->lpstrFilter, NameMatch::kOpening);
  // The locations must be loaded first: ShowFolder searches them and selects in their list.
  FillLocations(dialog, *state);
  ShowFolder(dialog, *state, request->lpstrFile[0] ? request->lpstrFile : u"\\");
  // The hook's answer is ignored here, and the focus is set after it, so the name box gets the
  // focus whatever the hook did.
  CallHook(*state, dialog, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(request));
  FocusName(dialog);
  // The focus is already set, and FALSE keeps the dialog manager from changing it.
  return FALSE;
}

std::u16string Trimmed(const WCHAR* text) {
  std::u16string s(text);
  const auto first = s.find_first_not_of(u' ');
  if (first == std::u16string::npos) return u"";
  // Only outer spaces go: in "  a b " the first kept index is 2 and the last 4, so 3 characters
  // remain, "a b".
  return s.substr(first, s.find_last_not_of(u' ') - first + 1);
}

std::u16string Join(const std::u16string& folder, const std::u16string& name) {
  // A typed name that starts with a backslash is a full path and replaces the current folder.
  if (name.starts_with(u'\\')) return name;
  return folder.ends_with(u'\\') ? folder + name : folder + u"\\" + name;
}

bool IsFolder(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // The invalid value has all its bits set, so testing the directory bit alone would take a
  // missing path for a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Characters no file name may hold: "/" separates host folders (so a name
// with one points into folders that may not exist) and the others are
// refused by the file systems of storage cards. "\\" stays: it names a
// folder path the user typed.
constexpr WCHAR kRefusedCharacters[] = u"/:*?\"<>|";
constexpr WCHAR kRefusedText[] = u"A file name cannot contain any of these characters:\n/ : * ? \" < > |";

bool HasRefusedCharacter(const std::u16string& name) {
  for (const WCHAR c : name) {
    // Control characters below 0x20 are refused as well, though the message does not list them.
    if (c < 0x20 || std::u16string_view(kRefusedCharacters).find(c) != std::u16string_view::npos) return true;
  }
  return false;
}

void RefuseName(HWND dialog, LPCWSTR text) {
  WCHAR caption[128];
  GetWindowTextW(dialog, caption, 128);
  MessageBoxW(dialog, text, caption, MB_OK | MB_ICONERROR);
  FocusName(dialog);
}

bool ConfirmReplace(HWND dialog, const std::u16string& name) {
  WCHAR caption[128];
  GetWindowTextW(dialog, caption, 128);
  const std::u16string text = name + u" already exists.\nDo you want to replace it?";
  return MessageBoxW(dialog, text.c_str(), caption, MB_YESNO | MB_ICONWARNING) == IDYES;
}

// Save: a name that is a folder opens it; an existing file is replaced only
// when the user agrees.
void OnSave(HWND dialog, SaveDialogState& state) {
  WCHAR typed[MAX_PATH] = {};
  GetDlgItemTextW(dialog, IDC_FILE_NAME, typed, MAX_PATH);
  const std::u16string name = Trimmed(typed);
  if (name.empty()) {
    FocusName(dialog);
    return;
  }
  if (HasRefusedCharacter(name)) {
    RefuseName(dialog, kRefusedText);
    return;
  }
  const std::u16string path = Join(state.folder, name);
  // Tested before the length and replace checks, which concern files only.
  if (IsFolder(path)) {
    ShowFolder(dialog, state, path);
    // If "Work" stayed in the box after opening "\Docs\Work", the next Save would look for
    // "\Docs\Work\Work".
    SetDlgItemTextW(dialog, IDC_FILE_NAME, u"");
    return;
  }
  const LPOPENFILENAMEW request = state.request;
  // The extra one is the closing zero: a buffer of 260 takes a path of 259 characters. Without
  // this test the copy below would cut the path short.
  if (path.size() + 1 > request->nMaxFile) {
    RefuseName(dialog, u"The name is too long.");
    return;
  }
  const bool exists = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  // Answering No keeps the dialog open with the typed name. Without the prompt flag an existing
  // file is accepted unasked; nothing is written to it here.
  if (exists && (request->Flags & OFN_OVERWRITEPROMPT) && !ConfirmReplace(dialog, name)) return;
  // The dialog's own code fills the request only at this point, so a cancel does not bring back a
  // half-made choice.
  lstrcpynW(request->lpstrFile, path.c_str(), static_cast<int>(request->nMaxFile));
  // The list counts from 0 and the request from 1, so the second type is stored as 2. With no
  // selection, -1 becomes 0, which a request reads as the first type.
  request->nFilterIndex = static_cast<DWORD>(SendDlgItemMessageW(dialog, IDC_FILE_TYPE, CB_GETCURSEL, 0, 0)) + 1;
  EndDialog(dialog, IDOK);
}

void OnLocationChosen(HWND dialog, SaveDialogState& state) {
  HWND list = GetDlgItem(dialog, IDC_LOCATION);
  const LRESULT selected = SendMessageW(list, CB_GETCURSEL, 0, 0);
  if (selected < 0) return;
  const auto index = static_cast<size_t>(SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
  // The range check also stops an error answer, which turns into a huge index when cast.
  if (index < state.locations.size()) ShowFolder(dialog, state, state.locations[index].path);
}

INT_PTR OnCommand(HWND dialog, SaveDialogState& state, WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  const WORD code = HIWORD(wparam);
  // The name follows the chosen type, whatever the hook does with the change.
  if (id == IDC_FILE_TYPE && code == CBN_SELCHANGE) {
    MatchNameToType(dialog, state.request->lpstrFilter, NameMatch::kTypeChanged);
  }
  // A nonzero answer ends the handling here, even for IDOK, so the hook can keep the dialog open.
  if (CallHook(state, dialog, WM_COMMAND, wparam, lparam)) return TRUE;
  if (id == IDOK) {
    OnSave(dialog, state);
  } else if (id == IDCANCEL) {
    EndDialog(dialog, IDCANCEL);
  } else if (id == IDC_LOCATION && code == CBN_SELCHANGE) {
    OnLocationChosen(dialog, state);
  } else if (id == IDC_FOLDER_BAR && code == FBN_FOLDERCHANGED) {
    WCHAR folder[MAX_PATH] = {};
    // The message carries no path; the bar has already put the new folder in its text.
    GetDlgItemTextW(dialog, IDC_FOLDER_BAR, folder, MAX_PATH);
    ShowFolder(dialog, state, folder);
  } else {
    return FALSE;
  }
  return TRUE;
}
}  // namespace

INT_PTR SaveDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) return OnInit(dialog, reinterpret_cast<SaveDialogState*>(lparam));
  SaveDialogState* state = StateOf(dialog);
  // Messages that come before WM_INITDIALOG have no state to work on.
  if (!state) return FALSE;
  switch (message) {
    case WM_COMMAND:
      return OnCommand(dialog, *state, wparam, lparam);
    case WM_NOTIFY: {
      const UINT_PTR handled = CallHook(*state, dialog, WM_NOTIFY, wparam, lparam);
      // A dialog procedure's return value only says that the message was handled; the answer for
      // the control that sent it goes through DWL_MSGRESULT.
      if (handled) SetWindowLongW(dialog, DWL_MSGRESULT, static_cast<LONG_PTR>(handled));
      return handled ? TRUE : FALSE;
    }
    case WM_HELP:
      // Help is passed on as a command with this id, and the message counts as handled whatever
      // the hook answers.
      CallHook(*state, dialog, WM_COMMAND, MAKEWPARAM(ZSHELL_HELP_COMMAND, 0), 0);
      return TRUE;
    case WM_CLOSE:
      // Closing the window ends the dialog like Cancel, but without asking the hook first.
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}
