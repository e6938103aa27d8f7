// Whether the network redirector registers its root folder
// (HKLM\Comm\Redir, "RegisterFSRoot").
#pragma once

#include "platform/kernel/types.h"

BOOL SetNetworkRootRegistered(bool on);
bool IsNetworkRootRegistered();
