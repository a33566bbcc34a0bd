#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <string>

#include "admin/WatchReading.h"
#include "admin/WatchSeatLog.h"

// One seat directory as the proctor sees it, read without taking its lock or
// writing anything there: whether a run holds it, whose log is newest and
// what that log says. The log is read on from where the last reading ended;
// one that was replaced or cut is read again from its start.
enum class SeatState {
  Running,        // a process holds the lock and the exam's plain files are out
  Free,           // no lock holder, no plain files
  Stopped,        // no lock holder but plain files left: a run that was killed
  BusyElsewhere,  // the lock is held with no plain file out (encode, decode)
  Gone,           // the directory is no longer there
  Unreadable,     // the directory can't be read
};

const char* SeatStateText(SeatState state);

// A file that makes a directory a seat: its lock, a log, the questions or the exam.
bool IsSeatFile(const std::string& name);

struct SeatRow {
  std::string seat;  // the directory's name
  std::string path;  // as named on the command line
  SeatState state = SeatState::Free;
  std::string student;  // the log's name up to its first "."
  std::string logName;
  bool encodedLog = false;  // only a .GDX was there
  SeatLogSummary log;
  std::time_t lastLine = 0;  // the log's modification time; 0 without a log
  std::string message;       // what could not be read, for the proctor
  bool unreadable = false;   // the directory or its log could not be read

  bool operator==(const SeatRow&) const = default;
};

class Seat {
 public:
  explicit Seat(std::string path);

  const SeatRow& Row() const { return row_; }

  // Reads the directory and its log again; true when the row changed.
  bool Refresh();
  // Only the log's new bytes (its directory said it grew); true when the row changed.
  bool RefreshLog();
  // The cheap test of a file system without change events: a stat of the
  // directory and the log, and the lock. True when Refresh is due.
  bool LooksChanged() const;
  // Whether the lock's holder came or went since the last reading; opening
  // the lock file tells no change event, so a seat that waits for a new run
  // asks this.
  bool LockChanged() const;

 private:
  void ReadLog(int directoryFd);
  void ReadPlainLog(int fd, const struct stat& info);
  void ReadEncodedLog(int fd, const struct stat& info);
  void Fail(std::string message);
  // Read the log again from its start, as when it was never read.
  void ForgetLog();
  bool LockHeld() const { return row_.state == SeatState::Running || row_.state == SeatState::BusyElsewhere; }

  SeatRow row_;
  SeatLogReader reader_;
  FileStamp directory_;
  FileStamp log_;  // of the bytes read so far
  GrowingFile file_;
};

// Whether a process holds the lock file `name` (in the directory open as
// `directoryFd`, or AT_FDCWD): the file opened read-only (never created, never through a link, never
// waiting) and asked with F_OFD_GETLK. `error` is the errno of a lock file
// that is there but can't be asked; none is not held.
struct LockTest {
  bool held = false;
  int error = 0;
};
LockTest TestLockFile(int directoryFd, const std::string& name);
