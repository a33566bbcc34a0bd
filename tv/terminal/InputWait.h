#pragma once

#include <poll.h>

// What waiting on the terminal and the signal pipe found.
enum class Readiness {
  Signal,   // the signal pipe has bytes: read them first, so that signals always win
  Bytes,    // the terminal has bytes to read
  Timeout,  // nothing came in time
  Lost,     // the terminal hung up or waiting itself failed: treat as a lost terminal
};

using PollFunction = int (*)(pollfd*, nfds_t, int);

// Waits up to `timeoutMs` (-1: without end). An interrupted wait is taken up
// again; any other failure of the wait ends it as Lost rather than being retried.
Readiness waitForInput(int terminalFd, int signalFd, int timeoutMs, PollFunction pollFunction = &::poll);
