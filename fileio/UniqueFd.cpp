#include "fileio/UniqueFd.h"

#include <unistd.h>

void UniqueFd::Reset() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}
