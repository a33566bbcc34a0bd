#include "admin/SqliteBatchedWal.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <set>
#include <string>

namespace {

// A frame header is 24 bytes; bytes 4 to 7 hold the database's size after a
// commit in the frame that ends one, and zero in every other.
constexpr int kFrameHeaderBytes = 24;
// Beyond this much, what is held goes to the file whatever comes next.
constexpr std::size_t kMostHeld = std::size_t{1} << 20;

struct BatchedFile {
  sqlite3_file base;
  sqlite3_file* real;  // the default file system's, in the memory that follows this
  bool wal;
  std::string held;  // written to the log, not yet to its file
  sqlite3_int64 heldAt;
  bool commitPageNext;
};

sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs batchedVfs;
sqlite3_io_methods batchedMethods;

// The logs that hold frames, so that a lock or barrier on the database file,
// which may make them visible to others, first puts them in their files.
std::mutex heldMutex;
std::set<BatchedFile*> holding;

BatchedFile* Of(sqlite3_file* file) { return reinterpret_cast<BatchedFile*>(file); }

int Flush(BatchedFile* file) {
  if (file->held.empty()) return SQLITE_OK;
  const int status =
      file->real->pMethods->xWrite(file->real, file->held.data(), static_cast<int>(file->held.size()), file->heldAt);
  file->held.clear();
  const std::lock_guard lock(heldMutex);
  holding.erase(file);
  return status;
}

int FlushAll() {
  std::set<BatchedFile*> files;
  {
    const std::lock_guard lock(heldMutex);
    files = holding;
  }
  int status = SQLITE_OK;
  for (BatchedFile* file : files) status = std::max(status, Flush(file));
  return status;
}

int Close(sqlite3_file* file) {
  const int flushed = Flush(Of(file));
  const int closed = Of(file)->real->pMethods->xClose(Of(file)->real);
  Of(file)->held.~basic_string();
  return flushed != SQLITE_OK ? flushed : closed;
}

int Read(sqlite3_file* file, void* into, int amount, sqlite3_int64 offset) {
  if (const int status = Flush(Of(file)); status != SQLITE_OK) return status;
  return Of(file)->real->pMethods->xRead(Of(file)->real, into, amount, offset);
}

int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
  BatchedFile* f = Of(file);
  if (!f->wal) return f->real->pMethods->xWrite(f->real, data, amount, offset);
  if (!f->held.empty() && offset != f->heldAt + static_cast<sqlite3_int64>(f->held.size()))
    if (const int status = Flush(f); status != SQLITE_OK) return status;
  if (f->held.empty()) {
    f->heldAt = offset;
    const std::lock_guard lock(heldMutex);
    holding.insert(f);
  }
  f->held.append(static_cast<const char*>(data), static_cast<std::size_t>(amount));
  // The page after a commit's frame header ends the commit: the whole of it goes to the file, and an error is told.
  const bool endsCommit = f->commitPageNext;
  const auto* bytes = static_cast<const unsigned char*>(data);
  f->commitPageNext = amount == kFrameHeaderBytes && (bytes[4] | bytes[5] | bytes[6] | bytes[7]) != 0;
  if (endsCommit || f->held.size() >= kMostHeld) return Flush(f);
  return SQLITE_OK;
}

int Truncate(sqlite3_file* file, sqlite3_int64 size) {
  if (const int status = Flush(Of(file)); status != SQLITE_OK) return status;
  return Of(file)->real->pMethods->xTruncate(Of(file)->real, size);
}

int Sync(sqlite3_file* file, int flags) {
  if (const int status = Flush(Of(file)); status != SQLITE_OK) return status;
  return Of(file)->real->pMethods->xSync(Of(file)->real, flags);
}

int FileSize(sqlite3_file* file, sqlite3_int64* size) {
  if (const int status = Flush(Of(file)); status != SQLITE_OK) return status;
  return Of(file)->real->pMethods->xFileSize(Of(file)->real, size);
}

int Lock(sqlite3_file* file, int level) {
  if (const int status = FlushAll(); status != SQLITE_OK) return status;
  return Of(file)->real->pMethods->xLock(Of(file)->real, level);
}

int Unlock(sqlite3_file* file, int level) {
  if (const int status = FlushAll(); status != SQLITE_OK) return status;
  return Of(file)->real->pMethods->xUnlock(Of(file)->real, level);
}

int CheckReservedLock(sqlite3_file* file, int* out) {
  return Of(file)->real->pMethods->xCheckReservedLock(Of(file)->real, out);
}

int FileControl(sqlite3_file* file, int op, void* arg) {
  if (const int status = Flush(Of(file)); status != SQLITE_OK) return status;
  return Of(file)->real->pMethods->xFileControl(Of(file)->real, op, arg);
}

int SectorSize(sqlite3_file* file) { return Of(file)->real->pMethods->xSectorSize(Of(file)->real); }

int DeviceCharacteristics(sqlite3_file* file) {
  return Of(file)->real->pMethods->xDeviceCharacteristics(Of(file)->real);
}

int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** at) {
  if (const int status = FlushAll(); status != SQLITE_OK) return status;
  return Of(file)->real->pMethods->xShmMap(Of(file)->real, region, size, extend, at);
}

int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
  if (const int status = FlushAll(); status != SQLITE_OK) return status;
  return Of(file)->real->pMethods->xShmLock(Of(file)->real, offset, n, flags);
}

// The log's index is published after a barrier: what it points to must be in the file by then.
void ShmBarrier(sqlite3_file* file) {
  static_cast<void>(FlushAll());
  Of(file)->real->pMethods->xShmBarrier(Of(file)->real);
}

int ShmUnmap(sqlite3_file* file, int deleteFlag) {
  static_cast<void>(FlushAll());
  return Of(file)->real->pMethods->xShmUnmap(Of(file)->real, deleteFlag);
}

int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** at) {
  return Of(file)->real->pMethods->xFetch(Of(file)->real, offset, amount, at);
}

int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* at) {
  return Of(file)->real->pMethods->xUnfetch(Of(file)->real, offset, at);
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  auto* f = Of(file);
  f->real = reinterpret_cast<sqlite3_file*>(f + 1);
  const int status = realVfs->xOpen(realVfs, name, f->real, flags, outFlags);
  if (f->real->pMethods == nullptr) {
    file->pMethods = nullptr;
    return status;
  }
  // Every method is passed on: the default file system's files have them all.
  if (f->real->pMethods->iVersion < 3) {
    f->real->pMethods->xClose(f->real);
    file->pMethods = nullptr;
    return SQLITE_CANTOPEN;
  }
  new (&f->held) std::string();
  f->wal = (flags & SQLITE_OPEN_WAL) != 0;
  f->heldAt = 0;
  f->commitPageNext = false;
  file->pMethods = &batchedMethods;
  return status;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) { return realVfs->xDelete(realVfs, name, syncDir); }
int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return realVfs->xAccess(realVfs, name, flags, out); }
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return realVfs->xFullPathname(realVfs, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return realVfs->xDlOpen(realVfs, name); }
void DlError(sqlite3_vfs*, int size, char* out) { realVfs->xDlError(realVfs, size, out); }
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) { return realVfs->xDlSym(realVfs, handle, symbol); }
void DlClose(sqlite3_vfs*, void* handle) { realVfs->xDlClose(realVfs, handle); }
int Randomness(sqlite3_vfs*, int size, char* out) { return realVfs->xRandomness(realVfs, size, out); }
int Sleep(sqlite3_vfs*, int microseconds) { return realVfs->xSleep(realVfs, microseconds); }
int CurrentTime(sqlite3_vfs*, double* out) { return realVfs->xCurrentTime(realVfs, out); }
int GetLastError(sqlite3_vfs*, int size, char* out) { return realVfs->xGetLastError(realVfs, size, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return realVfs->xCurrentTimeInt64(realVfs, out); }

void Register() {
  // No count of SQLite's memory, which takes a lock process-wide at every allocation; before SQLite starts.
  sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  realVfs = sqlite3_vfs_find(nullptr);
  batchedMethods = {};
  batchedMethods.iVersion = 3;
  batchedMethods.xClose = Close;
  batchedMethods.xRead = Read;
  batchedMethods.xWrite = Write;
  batchedMethods.xTruncate = Truncate;
  batchedMethods.xSync = Sync;
  batchedMethods.xFileSize = FileSize;
  batchedMethods.xLock = Lock;
  batchedMethods.xUnlock = Unlock;
  batchedMethods.xCheckReservedLock = CheckReservedLock;
  batchedMethods.xFileControl = FileControl;
  batchedMethods.xSectorSize = SectorSize;
  batchedMethods.xDeviceCharacteristics = DeviceCharacteristics;
  batchedMethods.xShmMap = ShmMap;
  batchedMethods.xShmLock = ShmLock;
  batchedMethods.xShmBarrier = ShmBarrier;
  batchedMethods.xShmUnmap = ShmUnmap;
  batchedMethods.xFetch = Fetch;
  batchedMethods.xUnfetch = Unfetch;
  batchedVfs = {};
  batchedVfs.iVersion = 2;
  batchedVfs.szOsFile = static_cast<int>(sizeof(BatchedFile)) + realVfs->szOsFile;
  batchedVfs.mxPathname = realVfs->mxPathname;
  batchedVfs.zName = "exam-batched-wal";
  batchedVfs.xOpen = Open;
  batchedVfs.xDelete = Delete;
  batchedVfs.xAccess = Access;
  batchedVfs.xFullPathname = FullPathname;
  batchedVfs.xDlOpen = DlOpen;
  batchedVfs.xDlError = DlError;
  batchedVfs.xDlSym = DlSym;
  batchedVfs.xDlClose = DlClose;
  batchedVfs.xRandomness = Randomness;
  batchedVfs.xSleep = Sleep;
  batchedVfs.xCurrentTime = CurrentTime;
  batchedVfs.xGetLastError = GetLastError;
  batchedVfs.xCurrentTimeInt64 = CurrentTimeInt64;
  sqlite3_vfs_register(&batchedVfs, 0);
}

}  // namespace

const char* BatchedWalVfs() {
  static std::once_flag registered;
  std::call_once(registered, Register);
  return batchedVfs.zName;
}
