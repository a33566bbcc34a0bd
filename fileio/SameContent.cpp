#include "fileio/SameContent.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

#include "fileio/FileIo.h"
#include "fileio/OpenRegular.h"
#include "fileio/Syscalls.h"

namespace {

bool SameBytesToTheEnd(int a, int b) {
  char first[1 << 15];
  char second[sizeof first];
  for (;;) {
    const ssize_t gotA = ReadFull(a, first, sizeof first);
    const ssize_t gotB = ReadFull(b, second, sizeof second);
    if (gotA < 0 || gotB < 0 || gotA != gotB) return false;
    if (gotA == 0) return true;
    if (std::memcmp(first, second, static_cast<std::size_t>(gotA)) != 0) return false;
  }
}

}  // namespace

bool HaveSameContent(const std::string& first, const std::string& second) {
  struct stat infoA {};
  struct stat infoB {};
  const UniqueFd a = OpenRegularFile(first, O_RDONLY, 0, &infoA);
  const UniqueFd b = OpenRegularFile(second, O_RDONLY, 0, &infoB);
  if (!a.valid() || !b.valid()) return false;
  return infoA.st_size == infoB.st_size && SameBytesToTheEnd(a.get(), b.get());
}

bool AreOneFile(const std::string& first, const std::string& second) {
  struct stat infoA {};
  struct stat infoB {};
  return Syscalls().FstatAt(AT_FDCWD, first.c_str(), &infoA, AT_SYMLINK_NOFOLLOW) == 0 &&
         Syscalls().FstatAt(AT_FDCWD, second.c_str(), &infoB, AT_SYMLINK_NOFOLLOW) == 0 && IsSameFile(infoA, infoB);
}

bool IsSameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }
