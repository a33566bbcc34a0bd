#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// How the watch reads a seat's files: never more than it must, never
// waiting, never writing.

// Decoded in memory: beyond this an encoded log is not read, to keep the watch small.
inline constexpr off_t kLargestEncodedLog = off_t{4} << 20;

// A file's identity and its last change, to tell a file read before from one changed since.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = -1;
  timespec modified{};
  bool operator==(const FileStamp&) const;
};
FileStamp StampOf(const struct stat& info);

// An encoded log decoded whole in memory, as far as the decoding got.
struct DecodedLog {
  std::string bytes;
  std::string problem;      // why it is not whole: too large, damaged or unreadable
  bool unreadable = false;  // a read failed
};
// The encoded log `name` open as `fd`, whose status is `info`; one larger
// than kLargestEncodedLog is not read.
DecodedLog DecodeLogInMemory(int fd, const struct stat& info, const std::string& name);

std::string JoinedPath(const std::string& directory, const std::string& name);
// "NAME is a symbolic link: not read" and the like, for the errno of OpenRegularFile.
std::string NotReadText(const std::string& name, int error);

// Bytes cut into lines at CR, LF or CR LF, whatever pieces they come in. A
// run longer than any line of the exam's is dropped rather than kept.
class LineSplitter {
 public:
  using Sink = std::function<void(std::string_view)>;
  void Feed(std::string_view bytes, const Sink& line);
  // The last line, when it had no line end.
  void Flush(const Sink& line);
  void Clear() { partial_.clear(); }

 private:
  std::string partial_;
};

// A file read on from where the last reading ended; one replaced (another
// device or inode) or cut shorter is read again from its start.
class GrowingFile {
 public:
  using Sink = std::function<void(std::string_view)>;
  // Reads what `fd`, whose status is `info`, holds past the last reading;
  // `restart` is called first when the reading starts over. False when a
  // read failed (errno tells).
  bool ReadOn(int fd, const struct stat& info, const std::function<void()>& restart, const Sink& bytes);
  void Forget() { *this = GrowingFile(); }

 private:
  dev_t device_ = 0;
  ino_t inode_ = 0;
  off_t offset_ = 0;
};
