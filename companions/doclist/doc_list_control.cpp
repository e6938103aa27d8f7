// The "DocList" window: a list box of the documents of one folder, kept in
// step with the folder on DLM_SETFOLDER and DLM_REFRESH.
#include <memory>
#include <string>

#include "companions/doclist/documents.h"
#include "platform/desktop/doc_list.h"
#include "platform/kernel/kernel.h"
#include "platform/user/controls/listbox.h"
#include "platform/user/user.h"
#include "shell/known_folders.h"

namespace {

constexpr int kListId = 1;

// One record per DocList window, reached through the window's GWL_USERDATA. Create allocates it
// and WM_NCDESTROY deletes it.
struct DocList {
  std::u16string folder;
  // Set at creation only; DLM_SETFOLDER changes the folder but keeps these patterns and
  // hideSystem.
  std::u16string patterns;
  bool hideSystem = false;
  HWND list = nullptr;
};

// Null until Create has stored the record, and again once WM_NCDESTROY has cleared it.
DocList* StateOf(HWND window) { return reinterpret_cast<DocList*>(GetWindowLongW(window, GWL_USERDATA)); }

// A null or empty folder selects the user's documents folder, and a fixed path stands in if that
// lookup fails.
std::u16string FolderOrDocuments(LPCWSTR folder) {
  if (folder && *folder) return folder;
  WCHAR documents[MAX_PATH];
  return GetSpecialFolder(CSIDL_PERSONAL, documents) ? documents : u"\\My Documents";
}

// Rebuilds the list from the folder's present content, which also drops the selection. The new
// count becomes the answer to DLM_SETFOLDER and DLM_REFRESH.
LRESULT Refill(DocList& state) {
  SendMessageW(state.list, LB_RESETCONTENT, 0, 0);
  for (const std::u16string& name : ListDocuments(state.folder, state.patterns, state.hideSystem)) {
    SendMessageW(state.list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
  return SendMessageW(state.list, LB_GETCOUNT, 0, 0);
}

// The record must not be null; DocList_Create checks that before it creates the window.
bool Create(HWND window, const DOCLISTCREATE* create) {
  auto state = std::make_unique<DocList>();
  state->folder = FolderOrDocuments(create->pszFolder);
  state->patterns = FilterPatterns(create->pstrFilter, create->wFilterIndex);
  state->hideSystem = (create->dwFlags & DLF_HIDESYSTEMFILES) != 0;
  RECT client{};
  GetClientRect(window, &client);
  state->list = CreateWindowExW(0, u"listbox", u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY, 0, 0,
                                client.right, client.bottom, window, reinterpret_cast<HMENU>(kListId), nullptr,
                                nullptr);
  // Nothing has been stored in the window yet, so the unique_ptr frees the state and later
  // messages find none.
  if (!state->list) return false;
  SetWindowLongW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(state.get()));
  // From here the window owns the state, hence the release.
  Refill(*state.release());
  return true;
}

LRESULT SelectDocument(DocList& state, LPCWSTR name) {
  if (!name) return LB_ERR;
  // Starting at -1 searches the list from its first entry. A name that is not found returns LB_ERR
  // and leaves the selection alone.
  const LRESULT index = SendMessageW(state.list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(name));
  if (index != LB_ERR) SendMessageW(state.list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  return index;
}

LRESULT DocListProc(HWND window, UINT message, WPARAM first, LPARAM second) {
  if (message == WM_CREATE) {
    auto* create = reinterpret_cast<LPCREATESTRUCTW>(second);
    // Answering -1 to WM_CREATE destroys the window and makes CreateWindowExW return null to the
    // caller.
    return Create(window, static_cast<const DOCLISTCREATE*>(create->lpCreateParams)) ? 0 : -1;
  }
  DocList* state = StateOf(window);
  // Messages such as WM_NCCREATE arrive before there is a state, so they take the default path.
  if (!state) return DefWindowProcW(window, message, first, second);
  switch (message) {
    case DLM_SETFOLDER:
      state->folder = FolderOrDocuments(reinterpret_cast<LPCWSTR>(second));
      return Refill(*state);
    case DLM_SELECTDOCUMENT:
      return SelectDocument(*state, reinterpret_cast<LPCWSTR>(second));
    case DLM_REFRESH:
      return Refill(*state);
    // These go straight to the inner list box, so a caller can query this window as if it were
    // one.
    case LB_GETCOUNT:
    case LB_GETTEXT:
    case LB_GETTEXTLEN:
    case LB_GETCURSEL:
      return SendMessageW(state->list, message, first, second);
    case WM_SIZE:
      MoveWindow(state->list, 0, 0, LOWORD(second), HIWORD(second), TRUE);
      return 0;
    case WM_NCDESTROY:
      // The pointer is cleared before the delete so that no later message can reach freed memory.
      SetWindowLongW(window, GWL_USERDATA, 0);
      delete state;
      return DefWindowProcW(window, message, first, second);
    default:
      return DefWindowProcW(window, message, first, second);
  }
}

bool RegisterOnce() {
  // The static runs the registration once per process, and a failure is remembered as well.
  static const bool registered = [] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DocListProc;
    windowClass.lpszClassName = kDocListClass;
    return RegisterClassW(&windowClass) != 0;
  }();
  return registered;
}

}  // namespace

// A child window of the record's parent, filling its client area.
extern "C" __attribute__((visibility("default"))) HWND DocList_Create(const DOCLISTCREATE* create) {
  // The null test must come first, as the others read the record; the class is registered only
  // after the rest has passed.
  if (!create || create->dwStructSize != sizeof(DOCLISTCREATE) || !IsWindow(create->hwndParent) ||
      !RegisterOnce()) {
    return nullptr;
  }
  RECT client{};
  GetClientRect(create->hwndParent, &client);
  return CreateWindowExW(0, kDocListClass, u"", WS_CHILD | WS_VISIBLE, 0, 0, client.right, client.bottom,
                         create->hwndParent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(create->wId)), nullptr,
                         const_cast<DOCLISTCREATE*>(create));
}
