#include "fileio/DirectorySync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool SyncDirectoryOf(const std::string& path) {
  const int dir = open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  int result;
  do result = fsync(dir);
  while (result < 0 && errno == EINTR);
  const int error = errno;
  close(dir);
  errno = error;
  return result == 0;
}
