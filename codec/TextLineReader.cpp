/*
 * Splits a descriptor's bytes into lines ended by CR, LF or CR LF, until Ctrl-Z, end of file or a
 * read error ends it for good. ReadLine copies out of the buffer that Peek refills. The end and an
 * empty line both give an empty view; AtEnd tells them apart.
 */
#include "codec/TextLineReader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
constexpr char kCtrlZ = 26;
}

bool TextLineReader::Fill() {
  if (ended_) return false;
  for (;;) {
    const ssize_t got = read(fd_, buffer_, sizeof buffer_);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failed_ = true;
    if (got <= 0) {
      ended_ = true;
      return false;
    }
    next_ = 0;
    size_ = static_cast<std::size_t>(got);
    return true;
  }
}

int TextLineReader::Peek() {
  if (next_ == size_ && !Fill()) return -1;
  const char c = buffer_[next_];
  if (c == kCtrlZ) {
    ended_ = true;
    next_ = size_ = 0;
    return -1;
  }
  return static_cast<unsigned char>(c);
}

bool TextLineReader::AtEnd() { return Peek() < 0; }

std::string_view TextLineReader::ReadLine() {
  std::size_t length = 0;
  for (;;) {
    if (Peek() < 0) return {line_, length};
    // Take the run up to the next line end, Ctrl-Z or the buffer's end.
    const char* start = buffer_ + next_;
    std::size_t run = 0;
    while (next_ + run < size_) {
      const char c = start[run];
      if (c == '\r' || c == '\n' || c == kCtrlZ) break;
      ++run;
    }
    // Characters past kMaxLine are dropped but still consumed, so the next call starts on a new
    // line.
    const std::size_t kept = length + run > kMaxLine ? kMaxLine - length : run;
    std::memcpy(line_ + length, start, kept);
    length += kept;
    next_ += run;
    if (next_ == size_) continue;
    const char end = buffer_[next_];
    if (end == kCtrlZ) continue;
    ++next_;
    // Peek may refill the buffer here, so a CR LF split between two reads still ends one line.
    if (end == '\r' && Peek() == '\n') ++next_;
    return {line_, length};
  }
}
