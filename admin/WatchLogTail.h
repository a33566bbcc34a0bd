#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <deque>
#include <string>

#include "admin/WatchReading.h"

// The last lines of a seat's log, read on as it grows: only the new bytes,
// and the whole file again when it was replaced or cut. An encoded log is
// decoded in memory. Nothing is written.
class LogTail {
 public:
  LogTail(std::string path, bool encoded, std::size_t keep = 2000);

  // True when lines came or went.
  bool Update();
  const std::deque<std::string>& Lines() const { return lines_; }

 private:
  void Add(std::string_view bytes);
  void Restart();
  bool ReadEncoded(int fd, const struct stat& info);

  std::string path_;
  bool encoded_;
  std::size_t keep_;
  std::deque<std::string> lines_;
  LineSplitter splitter_;
  GrowingFile file_;
  FileStamp encodedRead_;  // of the encoded log last decoded
};
