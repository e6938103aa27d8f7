// Kernel-object handles: files, searches, events, threads and processes are
// all closed with CloseHandle (searches with FindClose).
#pragma once

#include "platform/kernel/types.h"

// Accepted for the standard signatures; the host has no security
// descriptors and handles are never inherited by child processes.
struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

BOOL CloseHandle(HANDLE object);
