#include "fileio/OpenRegular.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

UniqueFd OpenRegularFile(const std::string& name, int flags, mode_t mode) {
  int fd;
  do fd = open(name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
  while (fd < 0 && errno == EINTR);
  UniqueFd file(fd);
  if (!file.valid()) return file;
  struct stat info {};
  if (fstat(fd, &info) != 0) return UniqueFd();
  if (!S_ISREG(info.st_mode)) {
    errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    return UniqueFd();
  }
  if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) return UniqueFd();
  return file;
}
