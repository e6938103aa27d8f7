// A whole file in memory.
#pragma once

#include "platform/kernel/types.h"

// A block from operator new[] (the caller deletes it with delete[]) holding
// the file's bytes followed by two zero bytes, so text files end as wide
// text; *bytesRead gets the count read when given. Null when the file does
// not open or the memory cannot be had.
BYTE* ReadWholeFile(LPCWSTR path, DWORD* bytesRead);
