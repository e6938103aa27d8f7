// Storage cards plugged into the device, found through the platform's card
// enumeration, which may also list the network folder (skipped here).
#pragma once

#include "imaging/core/base/dyn_array.h"
#include "platform/kernel/types.h"

// Search handle, or INVALID_HANDLE_VALUE (then no search is left open).
HANDLE FindFirstStorageCard(LPWIN32_FIND_DATAW find_data);
BOOL FindNextStorageCard(HANDLE search, LPWIN32_FIND_DATAW find_data);

// "\" + the name of the first removable storage root into buffer (when
// given, MAX_PATH characters); 0 when there is none. A root whose path does
// not fit MAX_PATH is passed over.
BOOL GetFirstStorageCardPath(LPWSTR buffer);

// Appends a copy of each removable storage root's name ("\"-prefixed when
// asked) to a list of string pointers; always 1. The list's clean-up should
// be FreeStringCopy.
BOOL CollectStorageCards(DynArray* list, bool with_backslash);

// Appends an owned copy of text (none stays none); the new element, or null
// when the list cannot grow.
WCHAR** AppendStringCopy(DynArray* list, LPCWSTR text);
// Clean-up function for lists of AppendStringCopy elements.
void FreeStringCopy(void* element);
