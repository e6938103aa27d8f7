// Internal to the kernel layer: named events reach the other processes of
// the same user. Each process that holds a named event listens on a
// datagram socket named after its id in a folder only the user can enter
// ($XDG_RUNTIME_DIR/zerko-events, else /tmp/zerko-events-<uid>); setting a
// named event sends its name to every other socket there, and the receiver
// sets its own event of that name. Only setting travels: each process keeps
// its own signalled state.
#pragma once

#include <string>

namespace z::kernel {

using PeerEventHandler = void (*)(const std::u16string& name);

// Starts listening once per process; later calls do nothing. Without a
// private folder named events stay inside the process.
void ListenForPeerEvents(PeerEventHandler onSet);
// Tells every other listening process that the named event was set.
void TellPeersEventSet(const std::u16string& name);

}  // namespace z::kernel
