/*
 * Loads the document list control on demand and creates a list through its one exported function.
 * DocListCommand builds on CreateDocList, using a short-lived list to carry a single message.
 */
#include "shell/doc_list.h"

#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

namespace {

constexpr WORD kDocListId = 20;
constexpr WCHAR kAllFiles[] = u"All Files\0*.*\0";  // and the final zero

// The lookup runs once, on the first call; a failure is remembered too, so later calls return null
// without trying again.
DocListCreateFn DocListCreator() {
  // Never unloaded: its windows' procedure lives there.
  static const DocListCreateFn create = [] {
    HMODULE library = LoadLibraryW(u"DocList.dll");
    return library ? reinterpret_cast<DocListCreateFn>(GetProcAddress(library, "DocList_Create")) : nullptr;
  }();
  return create;
}

}  // namespace

HWND CreateDocList(HWND parent) {
  DocListCreateFn create = DocListCreator();
  if (!create) return nullptr;
  DOCLISTCREATE record{};
  record.dwStructSize = sizeof record;
  record.hwndParent = parent;
  record.pszFolder = u"";
  record.pstrFilter = kAllFiles;
  record.wFilterIndex = 0;
  record.wId = kDocListId;
  record.dwFlags = DLF_HIDESYSTEMFILES;
  return create(&record);
}

BOOL DocListCommand(HWND parent, UINT message, LPARAM argument) {
  HWND list = CreateDocList(parent);
  if (!list) return 0;
  // SendMessageW returns after the message has been handled, so the list can be destroyed right
  // after.
  SendMessageW(list, message, 0, message == DLM_REFRESH ? 0 : argument);
  DestroyWindow(list);
  return 1;
}
