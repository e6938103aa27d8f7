// The type list 223, filled from the request's pairs of description and pattern.
#pragma once

#include "companions/fileshell/api/type_pairs.h"
#include "platform/kernel/types.h"

// Adds the descriptions in order and selects the 1-based index (0: the first).
void FillTypeList(HWND combo, LPCWSTR pairs, DWORD index);

// After a change of type: a name ending in one of the list's extensions gets
// the chosen type's extension instead, so name and type agree.
void MatchNameToType(HWND dialog, LPCWSTR pairs);
