// Waiting for the terminal: failures of the wait end it instead of being retried.
#include <gtest/gtest.h>

#include <cerrno>

#include "tv/terminal/InputWait.h"

namespace {

int calls = 0;

// A wait that fails with `Errno` the first `Failures` times, then reports `Terminal` and `Pipe` events.
template <int Errno, int Failures, short Terminal, short Pipe>
int scriptedPoll(pollfd* fds, nfds_t, int) {
  if (++calls <= Failures) {
    errno = Errno;
    return -1;
  }
  fds[0].revents = Terminal;
  fds[1].revents = Pipe;
  return (Terminal != 0 ? 1 : 0) + (Pipe != 0 ? 1 : 0);
}

struct Case {
  const char* what;
  PollFunction poll;
  Readiness expected;
  int expectedCalls;
};

TEST(InputWait, InterruptionsAreWaitedThroughAndOtherFailuresLoseTheTerminal) {
  const Case cases[] = {
      {"interrupted, then bytes", &scriptedPoll<EINTR, 2, POLLIN, 0>, Readiness::Bytes, 3},
      {"out of memory", &scriptedPoll<ENOMEM, 1000, 0, 0>, Readiness::Lost, 1},
      {"bad descriptor set", &scriptedPoll<EINVAL, 1000, 0, 0>, Readiness::Lost, 1},
      {"nothing in time", &scriptedPoll<0, 0, 0, 0>, Readiness::Timeout, 1},
      {"hang-up", &scriptedPoll<0, 0, POLLHUP, 0>, Readiness::Lost, 1},
      {"closed terminal descriptor", &scriptedPoll<0, 0, POLLNVAL, 0>, Readiness::Lost, 1},
      {"bytes before the hang-up", &scriptedPoll<0, 0, POLLIN | POLLHUP, 0>, Readiness::Bytes, 1},
      // A terminal that never runs dry (standard input /dev/zero) cannot hide a signal.
      {"signal beside endless bytes", &scriptedPoll<0, 0, POLLIN, POLLIN>, Readiness::Signal, 1},
  };
  for (const Case& c : cases) {
    calls = 0;
    EXPECT_EQ(waitForInput(3, 4, 100, c.poll), c.expected) << c.what;
    EXPECT_EQ(calls, c.expectedCalls) << c.what;
  }
}

}  // namespace
