// The type list 223, filled from the request's pairs of description and pattern.
#pragma once

#include "companions/fileshell/api/type_pairs.h"
#include "platform/kernel/types.h"

// Adds the descriptions in order and selects the 1-based index (0: the first).
void FillTypeList(HWND combo, LPCWSTR pairs, DWORD index);

// Gives the name the chosen type's extension, so name and type agree: after
// a change of type when the name ends in one of the list's extensions; at
// the start when it ends in none of them (a type this list cannot offer).
enum class NameMatch { kTypeChanged, kOpening };
void MatchNameToType(HWND dialog, LPCWSTR pairs, NameMatch when);
