// Deleting a file or a whole folder tree.
#pragma once

#include "platform/kernel/types.h"

// Deletes path: a file (read-only or not), or a folder with everything in
// it. Symbolic links are deleted as links, never followed, so nothing
// outside the tree is touched. 1 when all of it went; 0 when the path does
// not exist or some entry stayed (the others are still deleted), including
// entries whose path does not fit MAX_PATH.
BOOL DeleteTree(LPCWSTR path);
