// Putting a finished file (or folder) in the place of another.
#pragma once

#include "platform/kernel/types.h"

// Renames source over target in one atomic step, so the user always has
// either the old or the new file. Where a rename cannot work (a folder,
// another file system) the file is copied (the copy is itself renamed into
// place) or the folder moved by hand. 1 on success.
BOOL ReplaceFile(LPCWSTR source, LPCWSTR target);
