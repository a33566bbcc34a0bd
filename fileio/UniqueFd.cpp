/*
 * Gives up the descriptor before closing it, so a failed close is never tried again.
 */
#include "fileio/UniqueFd.h"

#include <cerrno>

#include "fileio/Syscalls.h"

bool UniqueFd::Close() {
  const int fd = release();
  if (fd < 0) {
    errno = EBADF;
    return false;
  }
  return Syscalls().Close(fd) == 0;
}

void UniqueFd::Reset() {
  if (fd_ < 0) return;
  // An implicit close must not hide the errno of an earlier failure.
  const int error = errno;
  Syscalls().Close(release());
  errno = error;
}
