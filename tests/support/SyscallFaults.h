#pragma once

#include <functional>
#include <ostream>
#include <vector>

#include "fileio/Syscalls.h"

enum class Syscall {
#define EXAM_SYSCALL_ENUM(name) name,
  EXAM_SYSCALL_ENTRIES(EXAM_SYSCALL_ENUM)
#undef EXAM_SYSCALL_ENUM
      Count
};

const char* SyscallName(Syscall call);
// Every entry of the table, in its order.
std::vector<Syscall> AllSyscalls();
// A call by its name in a test's parameter.
inline void PrintTo(Syscall call, std::ostream* out) { *out << SyscallName(call); }

// While it lives, every call through the table is counted, and call number
// `nth` (from 1) of `which` fails with `error` instead of being made; nth 0
// fails nothing. The real table comes back on destruction. One at a time.
class SyscallFaults {
 public:
  SyscallFaults() : SyscallFaults(Syscall::Count, 0, 0) {}
  SyscallFaults(Syscall which, int nth, int error);
  ~SyscallFaults();
  SyscallFaults(const SyscallFaults&) = delete;
  SyscallFaults& operator=(const SyscallFaults&) = delete;

  int Calls(Syscall which) const;
  bool Fired() const;
};

// While it lives, each file opened through the table is first shown to
// `before` by its path, which may change the file system as another process
// would at that moment. The real table comes back on destruction. One at a time.
class BeforeEachOpen {
 public:
  explicit BeforeEachOpen(std::function<void(const char* path)> before);
  ~BeforeEachOpen();
  BeforeEachOpen(const BeforeEachOpen&) = delete;
  BeforeEachOpen& operator=(const BeforeEachOpen&) = delete;
};
