// Steps that must wait until a host thread has ended completely, its
// libraries' thread-exit destructors included, which only a join can tell.
#pragma once

#include <pthread.h>

#include <functional>

namespace z::kernel {

// Whether ended threads can be handed over (the reaper's own thread runs);
// a thread that will be handed over must be started joinable.
bool ReaperRunning();

// Joins host, a joinable thread nobody else joins, and then runs then on the
// reaper's thread. Called by host itself as its last step.
void ReapWhenEnded(pthread_t host, std::function<void()> then);

}  // namespace z::kernel
