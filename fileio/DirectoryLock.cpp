#include "fileio/DirectoryLock.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "fileio/FileIo.h"
#include "fileio/OpenRegular.h"
#include "fileio/Syscalls.h"

DirectoryLock::DirectoryLock() {
  fd_ = OpenRegularFile(kLockFileName, O_RDWR | O_CREAT, 0666);
  if (!fd_.valid()) {
    error_ = errno;
    struct stat info {};
    existed_ = LinkStatusOf(kLockFileName, info) && S_ISREG(info.st_mode);
    return;
  }
  if (Syscalls().LockExclusive(fd_.get()) == 0) {
    state_ = State::Held;
    return;
  }
  error_ = errno;
  state_ = error_ == EAGAIN || error_ == EACCES ? State::Busy : State::NotCreated;
  fd_ = UniqueFd();
}
