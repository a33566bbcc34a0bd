#include "fileio/Syscalls.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

const SyscallTable kReal = {
    .Open = [](const char* path, int flags, mode_t mode) { return open(path, flags, mode); },
    .OpenAt = [](int dirFd, const char* name, int flags, mode_t mode) { return openat(dirFd, name, flags, mode); },
    .Close = close,
    .Read = read,
    .Write = write,
    .Fsync = fsync,
    .Fdatasync = fdatasync,
    .Syncfs = syncfs,
    .Rename = rename,
    .RenameNoReplace = [](const char* from,
                          const char* to) { return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE); },
    .Link = link,
    .Unlink = unlink,
    .Fstat = fstat,
    .Lstat = lstat,
    .FstatAt = fstatat,
    .ReadDirectoryEntries = [](int dirFd, void* buffer, size_t count) { return getdents64(dirFd, buffer, count); },
    .Ftruncate = ftruncate,
    .Lseek = lseek,
    .Fchmod = fchmod,
    .Fchown = fchown,
    .MakeTemporary = mkostemp,
    .GetStatusFlags = [](int fd) { return fcntl(fd, F_GETFL); },
    .SetStatusFlags = [](int fd, int flags) { return fcntl(fd, F_SETFL, flags); },
    .LockExclusive =
        [](int fd) {
          struct flock whole {};
          whole.l_type = F_WRLCK;
          whole.l_whence = SEEK_SET;
          return fcntl(fd, F_OFD_SETLK, &whole);
        },
};

#define EXAM_SYSCALL_NAME(name) #name,
constexpr const char* kEntryNames[] = {EXAM_SYSCALL_ENTRIES(EXAM_SYSCALL_NAME)};
#undef EXAM_SYSCALL_NAME
static_assert(sizeof(SyscallTable) == std::size(kEntryNames) * sizeof(void (*)()),
              "every entry of the table is in EXAM_SYSCALL_ENTRIES");

SyscallTable current = kReal;

}  // namespace

SyscallTable& Syscalls() { return current; }
const SyscallTable& RealSyscalls() { return kReal; }
