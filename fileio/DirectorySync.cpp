#include "fileio/DirectorySync.h"

#include <fcntl.h>

#include "fileio/FileIo.h"
#include "fileio/Syscalls.h"

UniqueFd OpenDirectory(const std::string& name) {
  return UniqueFd(Syscalls().Open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool SyncDirectoryOf(const std::string& path) {
  const UniqueFd dir = OpenDirectory(DirectoryOf(path));
  return dir.valid() && SyncFile(dir.get());
}
