#pragma once

#include <sys/stat.h>
#include <sys/types.h>

// Every system call of fileio goes through this table, so that a test can
// make any one of them fail with a chosen errno. The table is fileio's own:
// code outside fileio that touches the disk calls fileio's functions.
struct SyscallTable {
  int (*Open)(const char* path, int flags, mode_t mode);
  // openat(): `name` relative to the directory `dirFd`.
  int (*OpenAt)(int dirFd, const char* name, int flags, mode_t mode);
  int (*Close)(int fd);
  ssize_t (*Read)(int fd, void* buffer, size_t count);
  ssize_t (*Write)(int fd, const void* bytes, size_t count);
  int (*Fsync)(int fd);
  int (*Fdatasync)(int fd);
  int (*Syncfs)(int fd);
  int (*Rename)(const char* from, const char* to);
  // rename() that fails with EEXIST rather than replace `to`.
  int (*RenameNoReplace)(const char* from, const char* to);
  int (*Link)(const char* from, const char* to);
  int (*Unlink)(const char* path);
  int (*Fstat)(int fd, struct stat* info);
  int (*Lstat)(const char* path, struct stat* info);
  // fstatat(): `name` relative to the directory `dirFd` (or AT_FDCWD).
  int (*FstatAt)(int dirFd, const char* name, struct stat* info, int flags);
  // getdents64(): the next entries of an open directory, as struct dirent64 records.
  ssize_t (*ReadDirectoryEntries)(int dirFd, void* buffer, size_t count);
  int (*Ftruncate)(int fd, off_t length);
  off_t (*Lseek)(int fd, off_t offset, int whence);
  int (*Fchmod)(int fd, mode_t mode);
  int (*Fchown)(int fd, uid_t owner, gid_t group);
  // mkostemp(): a new file from a name template ending in "XXXXXX".
  int (*MakeTemporary)(char* nameTemplate, int flags);
  // fcntl(F_GETFL / F_SETFL).
  int (*GetStatusFlags)(int fd);
  int (*SetStatusFlags)(int fd, int flags);
  // An exclusive lock on the whole file, taken at once or not at all (F_OFD_SETLK).
  int (*LockExclusive)(int fd);
};

// Every entry of the table, in its order, for code that walks them all (a
// static assertion keeps the two the same length).
// clang-format off
#define EXAM_SYSCALL_ENTRIES(X) \
  X(Open) X(OpenAt) X(Close) X(Read) X(Write) X(Fsync) X(Fdatasync) X(Syncfs) X(Rename) X(RenameNoReplace) X(Link) \
  X(Unlink) X(Fstat) X(Lstat) X(FstatAt) X(ReadDirectoryEntries) X(Ftruncate) X(Lseek) X(Fchmod) X(Fchown) \
  X(MakeTemporary) X(GetStatusFlags) \
  X(SetStatusFlags) X(LockExclusive)
// clang-format on

// The table in use; tests swap entries and put them back.
SyscallTable& Syscalls();
// The table of the real calls.
const SyscallTable& RealSyscalls();
