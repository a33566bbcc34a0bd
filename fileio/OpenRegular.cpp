#include "fileio/OpenRegular.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "fileio/Syscalls.h"

namespace {

int NotRegularError(mode_t mode) {
  if (S_ISDIR(mode)) return EISDIR;
  if (S_ISLNK(mode)) return ELOOP;
  return EINVAL;
}

}  // namespace

UniqueFd OpenRegularFile(const std::string& name, int flags, mode_t mode) {
  UniqueFd fd(Syscalls().Open(name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode));
  if (!fd.valid()) return fd;
  struct stat info {};
  if (Syscalls().Fstat(fd.get(), &info) != 0) return UniqueFd();
  if (!S_ISREG(info.st_mode)) {
    // Closing `fd` on the way out keeps errno.
    errno = NotRegularError(info.st_mode);
    return UniqueFd();
  }
  const int status = Syscalls().GetStatusFlags(fd.get());
  if (status < 0 || Syscalls().SetStatusFlags(fd.get(), status & ~O_NONBLOCK) != 0) return UniqueFd();
  return fd;
}
