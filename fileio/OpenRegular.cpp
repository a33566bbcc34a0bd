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

UniqueFd OpenRegularFile(const std::string& name, int flags, mode_t mode, struct stat* info) {
  return OpenRegularFileAt(AT_FDCWD, name, flags, mode, info);
}

UniqueFd OpenRegularFileAt(int directoryFd, const std::string& name, int flags, mode_t mode, struct stat* info) {
  UniqueFd fd(directoryFd == AT_FDCWD
                  ? Syscalls().Open(name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode)
                  : Syscalls().OpenAt(directoryFd, name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode));
  if (!fd.valid()) return fd;
  struct stat status {};
  if (Syscalls().Fstat(fd.get(), &status) != 0) return UniqueFd();
  if (!S_ISREG(status.st_mode)) {
    // Closing `fd` on the way out keeps errno.
    errno = NotRegularError(status.st_mode);
    return UniqueFd();
  }
  const int statusFlags = Syscalls().GetStatusFlags(fd.get());
  if (statusFlags < 0 || Syscalls().SetStatusFlags(fd.get(), statusFlags & ~O_NONBLOCK) != 0) return UniqueFd();
  if (info != nullptr) *info = status;
  return fd;
}
