// The library's export: the modal save dialog.
#include "companions/fileshell/api/file_shell_api.h"
#include "companions/fileshell/folder_bar.h"
#include "companions/fileshell/save_dialog.h"
#include "platform/user/user.h"

namespace {
// The size must match exactly, so a request with another layout is refused before its later fields
// are read.
bool IsUsable(const OPENFILENAMEW* request) {
  return request && request->lStructSize == sizeof *request && request->lpstrFile && request->nMaxFile > 0 &&
         (request->Flags & OFN_ENABLETEMPLATE) && request->lpTemplateName;
}
}  // namespace

ZSHELL_EXPORT BOOL ZShellGetSaveFileName(LPOPENFILENAMEW request) {
  // The template can only create its folder bar once the class exists, hence the registration
  // first.
  if (!IsUsable(request) || !RegisterFolderBar()) return 0;
  // The state can live on the stack because the call below returns only after the dialog has
  // ended. A creation failure gives 0, as a cancel does.
  SaveDialogState state;
  state.request = request;
  const INT_PTR result = DialogBoxParamW(request->hInstance, request->lpTemplateName, request->hwndOwner,
                                         &SaveDialogProc, reinterpret_cast<LPARAM>(&state));
  return result == IDOK ? 1 : 0;
}
