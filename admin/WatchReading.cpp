#include "admin/WatchReading.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "codec/EncodedFile.h"

namespace {

constexpr std::size_t kReadChunk = std::size_t{64} << 10;
// A log line holds at most 255 characters.
constexpr std::size_t kLongestLine = 4096;

}  // namespace

bool FileStamp::operator==(const FileStamp& other) const {
  return device == other.device && inode == other.inode && size == other.size &&
         modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

FileStamp StampOf(const struct stat& info) { return {info.st_dev, info.st_ino, info.st_size, info.st_mtim}; }

DecodedLog DecodeLogInMemory(int fd, const struct stat& info, const std::string& name) {
  DecodedLog log;
  if (info.st_size > kLargestEncodedLog) {
    log.problem = name + " is too large to decode here (" + std::to_string(info.st_size >> 20) + " MiB)";
    return log;
  }
  DecodedBytes decoded = DecodeToMemory(fd);
  if (decoded.status == DecodedBytes::Status::Unreadable) {
    log.problem = NotReadText(name, errno);
    log.unreadable = true;
  }
  if (decoded.status == DecodedBytes::Status::Damaged) log.problem = name + " is damaged: " + decoded.fault;
  log.bytes = std::move(decoded.bytes);
  return log;
}

std::string JoinedPath(const std::string& directory, const std::string& name) {
  return directory.ends_with('/') ? directory + name : directory + "/" + name;
}

std::string NotReadText(const std::string& name, int error) {
  if (error == ELOOP) return name + " is a symbolic link: not read";
  if (error == EINVAL || error == EISDIR) return name + " is not a regular file: not read";
  return "cannot read " + name + ": " + std::strerror(error);
}

void LineSplitter::Feed(std::string_view bytes, const Sink& line) {
  std::size_t start = 0;
  for (std::size_t end = bytes.find_first_of("\r\n"); end != std::string_view::npos;
       end = bytes.find_first_of("\r\n", start)) {
    if (partial_.empty()) {
      line(bytes.substr(start, end - start));
    } else {
      partial_.append(bytes.substr(start, end - start));
      line(partial_);
      partial_.clear();
    }
    start = end + 1;
  }
  if (partial_.size() + bytes.size() - start <= kLongestLine) partial_.append(bytes.substr(start));
}

void LineSplitter::Flush(const Sink& line) {
  if (!partial_.empty()) line(partial_);
  partial_.clear();
}

bool GrowingFile::ReadOn(int fd, const struct stat& info, const std::function<void()>& restart, const Sink& bytes) {
  if (info.st_dev != device_ || info.st_ino != inode_ || info.st_size < offset_) {
    restart();
    offset_ = 0;
  }
  device_ = info.st_dev;
  inode_ = info.st_ino;
  std::string chunk(kReadChunk, '\0');
  while (offset_ < info.st_size) {
    const ssize_t got = pread(fd, chunk.data(), chunk.size(), offset_);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    bytes(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
    offset_ += got;
  }
  return true;
}
