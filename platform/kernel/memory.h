// Local and heap memory. Blocks never move on their own: the handle of a
// "moveable" block is its address, as the system's code relies on.
#pragma once

#include "platform/kernel/handles.h"
#include "platform/kernel/types.h"

#include <cstddef>

constexpr UINT LMEM_FIXED = 0x0;
constexpr UINT LMEM_MOVEABLE = 0x2;
constexpr UINT LMEM_ZEROINIT = 0x40;
constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;
constexpr UINT LHND = LMEM_MOVEABLE | LMEM_ZEROINIT;

// Null with ERROR_NOT_ENOUGH_MEMORY on failure.
HLOCAL LocalAlloc(UINT flags, std::size_t bytes);
// Null on success, the block on failure.
HLOCAL LocalFree(HLOCAL block);
// Grows or shrinks a block; with LMEM_MOVEABLE it may move (the new handle
// is returned), LMEM_ZEROINIT clears the added bytes.
HLOCAL LocalReAlloc(HLOCAL block, std::size_t bytes, UINT flags);
std::size_t LocalSize(HLOCAL block);
LPVOID LocalLock(HLOCAL block);
BOOL LocalUnlock(HLOCAL block);

constexpr DWORD HEAP_ZERO_MEMORY = 0x8;

// One process heap; its blocks are the same kind as local blocks.
HANDLE GetProcessHeap();
LPVOID HeapAlloc(HANDLE heap, DWORD flags, std::size_t bytes);
LPVOID HeapReAlloc(HANDLE heap, DWORD flags, LPVOID block, std::size_t bytes);
BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID block);
std::size_t HeapSize(HANDLE heap, DWORD flags, LPCVOID block);
