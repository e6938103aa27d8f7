// Splitting and joining paths into caller buffers of MAX_PATH characters.
// Local paths use "\"; a path beginning with "http://" (any case) uses "/".
#pragma once

#include "platform/kernel/types.h"

// The separator of a path: '/' for "http://" addresses, else '\'.
WCHAR PathSeparatorOf(LPCWSTR path);

// Just after the last separator, or null when the path is empty or has none.
LPWSTR GetFileNamePart(LPCWSTR path);

// folder + separator (when the folder is empty or does not end with one) +
// name; a name beginning with the separator stands alone. Out may be the
// folder. Null, and out emptied, when the result does not fit MAX_PATH.
LPWSTR CombinePath(LPWSTR out, LPCWSTR folder, LPCWSTR name);

// The path with everything after its last backslash replaced by name; a
// name beginning with a backslash stands alone; a path without a backslash
// comes back unchanged. Null, and out emptied, when it does not fit MAX_PATH.
LPWSTR ReplaceFileName(LPWSTR out, LPCWSTR path, LPCWSTR name);
