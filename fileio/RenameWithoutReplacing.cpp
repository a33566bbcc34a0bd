#include "fileio/RenameWithoutReplacing.h"

#include <cerrno>

#include "fileio/DirectorySync.h"
#include "fileio/Syscalls.h"

bool MoveWithoutReplacing(const std::string& from, const std::string& to) {
  if (Syscalls().RenameNoReplace(from.c_str(), to.c_str()) == 0) return true;
  // Where the file system has no RENAME_NOREPLACE, link() also refuses an existing name.
  if (errno != EINVAL || Syscalls().Link(from.c_str(), to.c_str()) != 0) return false;
  return Syscalls().Unlink(from.c_str()) == 0;
}

bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
  return MoveWithoutReplacing(from, to) && SyncDirectoryOf(to);
}
