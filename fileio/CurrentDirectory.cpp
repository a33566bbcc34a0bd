#include "fileio/CurrentDirectory.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "fileio/DirectorySync.h"
#include "fileio/Syscalls.h"
#include "fileio/UniqueFd.h"

namespace {

bool StatDirectory(const std::string& name, struct stat& info) {
  const UniqueFd dir(Syscalls().Open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  return dir.valid() && Syscalls().Fstat(dir.get(), &info) == 0;
}

}  // namespace

bool LiesInCurrentDirectory(const std::string& path) {
  struct stat here {};
  struct stat there {};
  return StatDirectory(".", here) && StatDirectory(DirectoryOf(path), there) && here.st_dev == there.st_dev &&
         here.st_ino == there.st_ino;
}
