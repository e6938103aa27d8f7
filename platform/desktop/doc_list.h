// The document list control of "DocList.dll" (DocList_Create): a list of
// the documents of one folder, filtered by one pattern of a filter list.
// The control itself lies in that module; this is its contract.
#pragma once

#include "platform/kernel/types.h"

// Creation record. The filter holds pairs of a name and its patterns
// ("All Files", "*.*", ...; patterns separated by ';'), each ended by a zero
// character, the list ended by an empty text.
struct DOCLISTCREATE {
  DWORD dwStructSize;  // sizeof(DOCLISTCREATE)
  HWND hwndParent;
  LPCWSTR pszFolder;   // empty or null: the documents folder
  LPCWSTR pstrFilter;
  WORD wFilterIndex;   // which pair, from 0
  WORD wId;            // the control's id
  DWORD dwFlags;       // DLF_* bits
};

// Lists only what a user keeps: no hidden entries and no system modules.
constexpr DWORD DLF_HIDESYSTEMFILES = 0x1;

// Lists another folder (second argument: its path; the documents folder
// when null or empty); the result is the number of documents listed.
constexpr UINT DLM_SETFOLDER = 0x669;
// Selects the document of that name (second argument), without regard to
// case; its index, or -1 when it is not listed.
constexpr UINT DLM_SELECTDOCUMENT = 0x66A;
// Reads the folder again; the number of documents listed.
constexpr UINT DLM_REFRESH = 0x66C;
// The control also answers the list box's LB_GETCOUNT, LB_GETTEXT,
// LB_GETTEXTLEN and LB_GETCURSEL for its entries, sorted by name.

constexpr LPCWSTR kDocListClass = u"DocList";

using DocListCreateFn = HWND (*)(const DOCLISTCREATE* create);
