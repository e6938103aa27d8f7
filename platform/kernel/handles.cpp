/*
 * Closes handles through the shared table; the current-thread handle succeeds without a lookup.
 */
#include "platform/kernel/handles.h"

#include "platform/kernel/kobject.h"
#include "platform/kernel/threads.h"

BOOL CloseHandle(HANDLE object) {
  if (object == GetCurrentThread()) return TRUE;
  return z::kernel::RemoveHandle(object) ? TRUE : FALSE;
}
