// Runs a call into a codec so that a processor fault (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL) or a C++ exception raised inside it becomes
// IMGERR_INTERNAL instead of ending the program. Guards are per thread and
// may nest; while any is active the guard's signal handlers stand in for the
// previous ones, which are restored when the last guard ends. A fault outside
// every guard keeps its usual behaviour.
//
// After a caught fault the codec's state is unknown (its stack was left
// without running destructors): callers only release it.
#pragma once

#include <type_traits>

#include "imaging/core/base/img_errors.h"

// fn(context) under the guard; IMGERR_INTERNAL when it faulted or threw.
int GuardedCall(int (*fn)(void* context), void* context);

// call() under the guard. call returns an int-like value (an image error
// code, a codec's ReadInfo answer) or nothing (then the result is 0).
template <typename Call>
int Guarded(Call&& call) {
  using Fn = std::remove_reference_t<Call>;
  return GuardedCall(
      [](void* context) -> int {
        Fn& f = *static_cast<Fn*>(context);
        if constexpr (std::is_void_v<decltype(f())>) {
          f();
          return 0;
        } else {
          return static_cast<int>(f());
        }
      },
      &call);
}
