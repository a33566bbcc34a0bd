#include "fileio/CurrentDirectory.h"

#include <sys/stat.h>

#include "fileio/DirectoryListing.h"
#include "fileio/DirectorySync.h"
#include "fileio/SameContent.h"
#include "fileio/Syscalls.h"
#include "fileio/UniqueFd.h"

namespace {

bool StatDirectory(const std::string& name, struct stat& info) {
  const UniqueFd dir = OpenDirectory(name);
  return dir.valid() && Syscalls().Fstat(dir.get(), &info) == 0;
}

}  // namespace

bool LiesInCurrentDirectory(const std::string& path) {
  struct stat here {};
  struct stat there {};
  return StatDirectory(".", here) && StatDirectory(DirectoryOf(path), there) && IsSameFile(here, there);
}

bool IsRegularFileHere(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && EntryAt(name, false).Kind == EntryKind::Regular;
}
