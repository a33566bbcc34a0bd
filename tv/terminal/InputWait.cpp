#include "tv/terminal/InputWait.h"

#include <cerrno>

Readiness waitForInput(int terminalFd, int signalFd, int timeoutMs, PollFunction pollFunction) {
  for (;;) {
    pollfd fds[2] = {{terminalFd, POLLIN, 0}, {signalFd, POLLIN, 0}};
    const int ready = pollFunction(fds, 2, timeoutMs);
    if (ready < 0) {
      // The signal's byte is on the pipe; the next wait sees it.
      if (errno == EINTR) continue;
      return Readiness::Lost;
    }
    if (ready == 0) return Readiness::Timeout;
    if ((fds[1].revents & POLLIN) != 0) return Readiness::Signal;
    if ((fds[0].revents & POLLIN) != 0) return Readiness::Bytes;
    return Readiness::Lost;  // hung up or failed, without bytes left to read
  }
}
