#include "shell/GradeLog.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "exam/Dialogs.h"
#include "exam/FatalStop.h"
#include "fileio/DirectorySync.h"
#include "fileio/FileIo.h"
#include "fileio/OpenRegular.h"
#include "fileio/ReplacementFile.h"
#include "fileio/SameContent.h"
#include "gradelog/LogFormat.h"
#include "textutil/Clock.h"
#include "textutil/Text.h"

namespace {

constexpr char kDiskFullMessage[] = "Not enough disk space to continue. Tell proctor.";

// The whole line in one write, so that it can never be split or mixed with another.
bool WriteWholeLine(int fd, const std::string& line) {
  const ssize_t written = WriteSome(fd, line.data(), line.size());
  if (written < 0) return false;
  if (static_cast<std::size_t>(written) != line.size()) {
    // Take the piece back so that the log never holds half a line; the line
    // has failed whether or not that works.
    static_cast<void>(CutTail(fd, written));
    errno = ENOSPC;
    return false;
  }
  return SyncFileData(fd);
}

// A log that is a link, a device, a FIFO or a directory is never written
// through: the program stops with one sentence, after the terminal is back.
[[noreturn]] void StopOnAFileThatIsNoLog(const std::string& fileName, int error) {
  StopProgramSaying("The grade log " + fileName + " is not a regular file; the exam stops.", error);
}

// Any other failure to open or create the log (a read-only directory or file
// system, no permission): one sentence with the system's reason, then the
// stop with its error number.
[[noreturn]] void StopOnALogThatCannotBeOpened(const std::string& fileName, int error) {
  StopProgramSaying(
      "The exam can't open or create the grade log " + fileName + ": " + std::strerror(error) + ". Tell the proctor.",
      error);
}

// A log whose last line has no line end (a write cut short, a hand edit)
// gets one first, so that the next line never runs on from it.
bool EndLastLine(int fd) {
  char last = '\n';
  if (Seek(fd, -1, SEEK_END) >= 0 && ReadSome(fd, &last, 1) < 0) return false;
  return last == '\n' || last == '\r' || WriteAll(fd, "\r\n");
}

}  // namespace

void GradeLog::Open(const std::string& fileName) {
  fileName_ = fileName;
  struct stat info {};
  const bool exists = LinkStatusOf(fileName, info);
  // Read as well as written: a log moved away during the run is read back.
  const int flags = O_RDWR | O_APPEND | (exists ? 0 : O_CREAT | O_EXCL);
  fd_ = OpenRegularFile(fileName, flags, 0666, &info);
  if (!fd_.valid()) {
    const int error = errno;
    if (error == ELOOP || error == EISDIR || error == EINVAL || error == ENXIO) StopOnAFileThatIsNoLog(fileName, error);
    StopOnALogThatCannotBeOpened(fileName, error);
  }
  // Another name of the same file is written through as a link would be.
  if (info.st_nlink > 1)
    StopProgramSaying("The grade log " + fileName + " has a second name (a hard link); the exam stops.", EMLINK);
  file_ = info;
  if (exists && !EndLastLine(fd_.get())) StopOnALogThatCannotBeOpened(fileName, errno);
  if (!exists && !SyncDirectoryOf(fileName)) StopProgram(errno);
}

std::string GradeLog::WhatBecameOfTheLog() const {
  // A status that can't be had tells nothing: the line is written as before.
  struct stat open {};
  if (!StatusOf(fd_.get(), open)) return {};
  struct stat named {};
  if (!LinkStatusOf(fileName_, named)) {
    if (errno != ENOENT) return {};
    return open.st_nlink == 0 ? "was deleted" : "was moved away";
  }
  if (!IsSameFile(named, open)) return "was replaced by another file";
  if (open.st_nlink > 1) return "was given a second name (a hard link)";
  return {};
}

UniqueFd GradeLog::NewLogFile(const std::string& content) const {
  struct stat named {};
  const bool taken = LinkStatusOf(fileName_, named);
  if (taken && !IsSameFile(named, file_)) {
    // Someone else's file under the name stays whole: the lines go after it.
    UniqueFd other = OpenRegularFile(fileName_, O_RDWR | O_APPEND);
    if (!other.valid() || !EndLastLine(other.get()) || !WriteAll(other.get(), content) || !SyncFileData(other.get()))
      return UniqueFd();
    return other;
  }
  // Free, or still this file under a second name: a file of its own replaces it.
  ReplacementFile file(fileName_);
  if (!file.Write(content) ||
      file.Commit(taken ? ReplacementFile::Existing::Replace : ReplacementFile::Existing::Keep) !=
          ReplacementFile::Outcome::Committed)
    return UniqueFd();
  return OpenRegularFile(fileName_, O_RDWR | O_APPEND);
}

bool GradeLog::MoveIntoANewLog(const std::string& whatHappened) {
  std::string lines;
  if (Seek(fd_.get(), 0, SEEK_SET) < 0 || !ReadAll(fd_.get(), lines)) return false;
  if (!lines.empty() && lines.back() != '\n') lines += "\r\n";
  const std::string notice = LimitText(StampedLine(clock_.Now(), MovedLogNotice(fileName_, whatHappened))) + "\r\n";
  UniqueFd moved = NewLogFile(notice + lines);
  struct stat info {};
  if (!moved.valid() || !StatusOf(moved.get(), info)) return false;
  fd_ = std::move(moved);
  file_ = info;
  disturbance_ = "The grade log " + fileName_ + " " + whatHappened +
                 " during the exam; every line of it is kept in a new " + fileName_ + ".";
  dialogs_.MessageBox(MessageKind::Error, disturbance_ + " Tell the proctor.");
  return true;
}

void GradeLog::KeepTheLogInItsPlace() {
  const std::string whatHappened = WhatBecameOfTheLog();
  if (!whatHappened.empty() && !MoveIntoANewLog(whatHappened)) writeError_ = errno;
}

void GradeLog::StopAfterAFailedWrite() const {
  StopProgramSaying("The exam can't write to the grade log " + fileName_ + ": " + std::strerror(writeError_) +
                        ". The exam stops; tell the proctor.",
                    writeError_);
}

void GradeLog::LogLine(const std::string& text) {
  const std::string line = LimitText(StampedLine(clock_.Now(), text)) + "\r\n";
  if (fd_.valid()) {
    KeepTheLogInItsPlace();
    if (writeError_ == 0) {
      if (WriteWholeLine(fd_.get(), line)) return;
      writeError_ = errno;
    }
    dialogs_.MessageBox(MessageKind::Error, kDiskFullMessage);
    Close();
    return;
  }
  dialogs_.MessageBox(MessageKind::Error, kDiskFullMessage);
  if (writeError_ != 0) StopAfterAFailedWrite();
  Close();
}

void GradeLog::Close() {
  if (!fd_.valid() && writeError_ != 0) StopAfterAFailedWrite();
  if (fd_.valid() && writeError_ == 0) KeepTheLogInItsPlace();
  // Closing a log that is not open fails too (EBADF), and stops the program.
  if (!fd_.Close()) StopProgram(errno);
}
