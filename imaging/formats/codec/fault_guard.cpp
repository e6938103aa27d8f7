#include "imaging/formats/codec/fault_guard.h"

#include <csetjmp>
#include <csignal>
#include <cstdlib>
#include <iterator>
#include <mutex>

namespace {

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr int kSignalCount = static_cast<int>(std::size(kFaultSignals));

struct GuardFrame {
  sigjmp_buf jump;
  GuardFrame* outer;
};

// Read by the signal handler: initial-exec so no lazy allocation happens there.
__attribute__((tls_model("initial-exec"))) thread_local GuardFrame* innermost = nullptr;

// Handlers are process-wide; they are ours while any thread is inside a guard.
std::mutex handlerLock;
int threadsInGuards = 0;
struct sigaction previousActions[kSignalCount];

int SignalIndex(int sig) {
  for (int i = 0; i < kSignalCount; ++i) {
    if (kFaultSignals[i] == sig) return i;
  }
  return -1;
}

// A fault of a thread that is in no guard: do what the previous handler did.
void ForwardFault(int sig, siginfo_t* info, void* context) {
  int i = SignalIndex(sig);
  const struct sigaction& previous = previousActions[i];
  if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
    previous.sa_sigaction(sig, info, context);
    return;
  }
  if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    previous.sa_handler(sig);
    return;
  }
  // Default action: terminate with this signal once the handler returns.
  signal(sig, SIG_DFL);
  raise(sig);
}

void OnFault(int sig, siginfo_t* info, void* context) {
  if (GuardFrame* frame = innermost) siglongjmp(frame->jump, 1);
  ForwardFault(sig, info, context);
}

void InstallHandlers() {
  std::lock_guard lock(handlerLock);
  if (threadsInGuards++ > 0) return;
  struct sigaction action {};
  action.sa_sigaction = OnFault;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < kSignalCount; ++i) sigaction(kFaultSignals[i], &action, &previousActions[i]);
}

void RestoreHandlers() {
  std::lock_guard lock(handlerLock);
  if (--threadsInGuards > 0) return;
  for (int i = 0; i < kSignalCount; ++i) sigaction(kFaultSignals[i], &previousActions[i], nullptr);
}

// A fault caused by running out of stack can only be handled on a stack of
// its own. The thread keeps an alternate stack it already had.
class AltStack {
 public:
  ~AltStack() { std::free(memory_); }

  void Enter() {
    stack_t current{};
    if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE)) return;
    if (!memory_) memory_ = std::malloc(kSize);
    if (!memory_) return;
    stack_t ours{};
    ours.ss_sp = memory_;
    ours.ss_size = kSize;
    installed_ = sigaltstack(&ours, nullptr) == 0;
  }

  void Leave() {
    if (!installed_) return;
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    installed_ = false;
  }

 private:
  static constexpr std::size_t kSize = std::size_t{64} * 1024;
  void* memory_ = nullptr;
  bool installed_ = false;
};

thread_local AltStack altStack;

}  // namespace

int GuardedCall(int (*fn)(void* context), void* context) {
  GuardFrame frame;
  frame.outer = innermost;
  const bool outermost = frame.outer == nullptr;
  if (outermost) {
    altStack.Enter();
    InstallHandlers();
  }
  innermost = &frame;

  volatile int result = IMGERR_INTERNAL;
  if (sigsetjmp(frame.jump, 1) == 0) {
    try {
      result = fn(context);
    } catch (...) {
      result = IMGERR_INTERNAL;
    }
  }

  innermost = frame.outer;
  if (outermost) {
    RestoreHandlers();
    altStack.Leave();
  }
  return result;
}
