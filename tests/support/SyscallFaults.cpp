#include "tests/support/SyscallFaults.h"

#include <cerrno>
#include <utility>

namespace {

struct FaultState {
  int calls[static_cast<int>(Syscall::Count)] = {};
  Syscall which = Syscall::Count;
  int nth = 0;
  int error = 0;
  bool fired = false;

  bool FailsNow(Syscall call) {
    const int number = ++calls[static_cast<int>(call)];
    if (call != which || number != nth) return false;
    fired = true;
    errno = error;
    return true;
  }
};

FaultState state;

std::function<void(const char*)> beforeOpen;

int OpenAfterTheHook(const char* path, int flags, mode_t mode) {
  beforeOpen(path);
  return RealSyscalls().Open(path, flags, mode);
}

template <typename>
struct Wrapper;

template <typename R, typename... A>
struct Wrapper<R (*)(A...)> {
  template <Syscall Call, R (*SyscallTable::*Entry)(A...)>
  static R Make(A... args) {
    if (state.FailsNow(Call)) return static_cast<R>(-1);
    return (RealSyscalls().*Entry)(args...);
  }
};

}  // namespace

const char* SyscallName(Syscall call) {
  switch (call) {
#define EXAM_SYSCALL_NAME(name) \
  case Syscall::name:           \
    return #name;
    EXAM_SYSCALL_ENTRIES(EXAM_SYSCALL_NAME)
#undef EXAM_SYSCALL_NAME
    case Syscall::Count:
      break;
  }
  return "?";
}

std::vector<Syscall> AllSyscalls() {
  std::vector<Syscall> all;
  for (int call = 0; call < static_cast<int>(Syscall::Count); ++call) all.push_back(static_cast<Syscall>(call));
  return all;
}

SyscallFaults::SyscallFaults(Syscall which, int nth, int error) {
  state = FaultState{};
  state.which = which;
  state.nth = nth;
  state.error = error;
#define EXAM_SYSCALL_WRAP(name) \
  Syscalls().name = &Wrapper<decltype(SyscallTable::name)>::Make<Syscall::name, &SyscallTable::name>;
  EXAM_SYSCALL_ENTRIES(EXAM_SYSCALL_WRAP)
#undef EXAM_SYSCALL_WRAP
}

SyscallFaults::~SyscallFaults() { Syscalls() = RealSyscalls(); }

int SyscallFaults::Calls(Syscall which) const { return state.calls[static_cast<int>(which)]; }

bool SyscallFaults::Fired() const { return state.fired; }

BeforeEachOpen::BeforeEachOpen(std::function<void(const char* path)> before) {
  beforeOpen = std::move(before);
  Syscalls().Open = &OpenAfterTheHook;
}

BeforeEachOpen::~BeforeEachOpen() {
  Syscalls() = RealSyscalls();
  beforeOpen = nullptr;
}
