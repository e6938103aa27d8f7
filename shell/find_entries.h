// Folder searches for file lists: which entries a list shows, whether a
// folder has contents or sub-folders, and folder listings as arrays of
// find records (element size sizeof(WIN32_FIND_DATAW)).
#pragma once

#include "imaging/core/base/dyn_array.h"
#include "platform/kernel/types.h"

// 1 to list the entry: never "." or ".."; with skipRom not the platform's
// in-ROM entries; with skipHidden neither hidden entries nor names ending in
// ".dll", ".cpl", ".drv" or ".htp" (any case).
BOOL AcceptFindEntry(const WIN32_FIND_DATAW* entry, BOOL skipRom, BOOL skipHidden);

// 1 when the pattern matches an entry (the record receives the first).
BOOL FindFileExists(LPCWSTR pattern, LPWIN32_FIND_DATAW entry);
// The low 32 bits of the size of the first entry found for path; 0 when none.
DWORD GetFileSizeByFind(LPCWSTR path);

// 1 when the folder does not exist or holds no entry; 0 as soon as one is
// found, and for a folder whose search pattern does not fit MAX_PATH.
BOOL IsFolderEmpty(LPCWSTR folder);
// 1 when the folder holds a folder (a linked one counts).
BOOL HasSubfolder(LPCWSTR folder);

// Appends a copy of every entry of folder\pattern that AcceptFindEntry lets
// through and whose attributes share a bit with mask. Nothing when the
// pattern does not fit MAX_PATH.
void ListFolder(DynArray* list, LPCWSTR folder, LPCWSTR pattern, DWORD mask);
