#include "codec/EncodedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "codec/DataGroups.h"
#include "codec/FileNames.h"
#include "fileio/ReplacementFile.h"
#include "codec/SimdGroups.h"
#include "fileio/TextLineReader.h"
#include "exam/Dialogs.h"
#include "textutil/Text.h"

namespace {

constexpr std::size_t kMessageLimit = 80;
constexpr char kLineEnd[] = "\r\n";

constexpr char kIncompleteHeader[] = "Incomplete header";
constexpr char kBlankLine[] = "Blank line in file";
constexpr char kLineTooShort[] = "Line too short.";
constexpr char kIllegalCharacter[] = "Illegal character in line.";
constexpr char kAbnormalEnd[] = "Abnormal end.";
constexpr char kIllegalHeaderName[] = "Illegal file name in header.";
constexpr char kNoHeader[] = "No header in file";

CodecResult Abandon(Dialogs& dialogs, const std::string& text, CodecFailure failure) {
  dialogs.MessageBox(MessageKind::Error, LimitText(text, kMessageLimit));
  return {failure};
}

std::string CantOpenFile(const std::string& name) { return "Can't open file " + name; }
std::string CantCreate(const std::string& name) { return "Can't open " + name + ";Major error"; }
std::string CantRead(const std::string& name) { return "Can't read file " + name; }
std::string CantWrite(const std::string& name) { return "Can't write " + name + ";Major error"; }
std::string FileNameTaken(const std::string& name) { return "File name taken: " + name; }

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }

  int Get() const { return fd_; }

 private:
  int fd_;
};

// A regular file opened for reading, or -1.
int OpenRegularFile(const std::string& name, struct stat& info) {
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

bool IsSameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Reader: codes 32 to 96 are legal, space and backquote both 0; -1 marks the rest.
constexpr std::array<signed char, 256> kDecodedValue = [] {
  std::array<signed char, 256> table{};
  for (int c = 0; c < 256; ++c) table[c] = c >= 32 && c <= 96 ? static_cast<signed char>((c - 32) & 63) : -1;
  return table;
}();

// One data line of `count` bytes (1 to 45) with CR LF; returns its length.
std::size_t EncodeLine(const unsigned char* bytes, std::size_t count, char* out) {
  char* p = out;
  *p++ = EncodedChar(static_cast<unsigned>(count));
  p += count == kFullLineBytes ? EncodeFullLine(bytes, p) : EncodeGroups(bytes, count, p);
  *p++ = '\r';
  *p++ = '\n';
  return static_cast<std::size_t>(p - out);
}

// Fills `buffer` as far as the file allows; -1 on a read error.
ssize_t ReadFully(int fd, unsigned char* buffer, std::size_t size) {
  std::size_t filled = 0;
  while (filled < size) {
    const ssize_t got = read(fd, buffer + filled, size - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(filled);
}

// Writes the data lines and the empty data line; false on a read error.
bool EncodeData(int plainFd, ReplacementFile& out) {
  constexpr std::size_t kLinesPerChunk = 1456;
  std::vector<unsigned char> plain(kFullLineBytes * kLinesPerChunk);
  // A full line is its length character, its groups and CR LF.
  std::vector<char> text((1 + kFullLineChars + 2) * kLinesPerChunk);
  for (;;) {
    const ssize_t got = ReadFully(plainFd, plain.data(), plain.size());
    if (got < 0) return false;
    const auto count = static_cast<std::size_t>(got);
    std::size_t length = 0;
    for (std::size_t at = 0; at < count; at += kFullLineBytes)
      length += EncodeLine(plain.data() + at, std::min(kFullLineBytes, count - at), text.data() + length);
    out.Write(text.data(), length);
    if (count < plain.size()) break;
  }
  out.Write("`\r\n", 3);
  return true;
}

struct Header {
  std::string mode;
  std::string name;
};

// The mode and name fields after "begin "; nothing when the line runs out first.
std::optional<Header> ParseHeader(std::string_view line) {
  std::string text(line);
  text += ' ';
  std::size_t position = 6;
  std::string fields[2];
  for (std::string& field : fields) {
    while (position < text.size() && text[position] == ' ') ++position;
    if (position >= text.size()) return std::nullopt;
    const std::size_t start = position;
    while (text[position] != ' ') ++position;
    field = text.substr(start, position - start);
  }
  return Header{fields[0], fields[1]};
}

void Recombine(const int* values, unsigned char* bytes) {
  bytes[0] = static_cast<unsigned char>(values[0] << 2 | values[1] >> 4);
  bytes[1] = static_cast<unsigned char>(values[1] << 4 | values[2] >> 2);
  bytes[2] = static_cast<unsigned char>(values[2] << 6 | values[3]);
}

// Decoded bytes for a stream, through its stdio buffer; the same calls as a
// ReplacementFile takes.
class StreamOutput {
 public:
  explicit StreamOutput(std::FILE* stream) : stream_(stream) {}

  bool Write(const char* bytes, std::size_t count) { return std::fwrite(bytes, 1, count, stream_) == count; }
  char* Room(std::size_t count) { return count <= sizeof line_ ? line_ : nullptr; }
  void Wrote(std::size_t count) { Write(line_, count); }
  bool Finish() { return std::fflush(stream_) == 0 && !std::ferror(stream_); }

 private:
  std::FILE* stream_;
  char line_[3 * kFullLineGroups + 16];
};

// Decodes one data line into `out`, group by group; on a fault the groups
// before it are kept and its message returned.
template <typename Output>
const char* DecodeDataLine(std::string_view line, Output& out) {
  const int count = kDecodedValue[static_cast<unsigned char>(line[0])];
  if (count < 0) return kIllegalCharacter;
  unsigned char bytes[64 + 2];
  int produced = 0;
  std::size_t position = 1;
  const char* fault = nullptr;
  while (produced < count) {
    int values[4];
    for (int& value : values) {
      if (position >= line.size()) fault = kLineTooShort;
      else if ((value = kDecodedValue[static_cast<unsigned char>(line[position++])]) < 0) fault = kIllegalCharacter;
      if (fault != nullptr) break;
    }
    if (fault != nullptr) break;
    Recombine(values, bytes + produced);
    produced = std::min(produced + 3, count);
  }
  out.Write(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(produced));
  return fault;
}

// The common case, straight from the reader's buffer: a data line of exactly
// the characters its length asks for, all legal, then CR LF or LF. Anything
// else is left to the line-by-line path, which gives the same bytes or the
// fault's message.
template <typename Output>
bool DecodeExactDataLine(TextLineReader& reader, Output& out) {
  const std::string_view ahead = reader.Buffered();
  if (ahead.empty()) return false;
  const int count = kDecodedValue[static_cast<unsigned char>(ahead[0])];
  if (count <= 0) return false;
  const std::size_t groups = (static_cast<std::size_t>(count) + 2) / 3;
  const std::size_t length = 1 + 4 * groups;
  if (length > TextLineReader::kMaxLine || ahead.size() < length + 2) return false;
  const std::size_t lineEnd = ahead[length] == '\n' ? 1 : ahead[length] == '\r' && ahead[length + 1] == '\n' ? 2 : 0;
  if (lineEnd == 0) return false;
  // Decoded straight into the output's buffer; taken only when the line is sound.
  auto* o = reinterpret_cast<unsigned char*>(out.Room(3 * groups));
  if (o == nullptr) return false;
  const char* chars = ahead.data() + 1;
  const bool legal = groups == kFullLineGroups ? DecodeFullLine(chars, o) : DecodeGroups(chars, groups, o);
  if (!legal) return false;
  out.Wrote(static_cast<std::size_t>(count));
  reader.Consume(length + lineEnd);
  return true;
}

// The data lines, the empty data line and the end line; the message of the
// first fault, or nothing.
template <typename Output>
const char* DecodeBody(TextLineReader& reader, Output& out) {
  for (;;) {
    if (DecodeExactDataLine(reader, out)) continue;
    const std::string_view line = reader.ReadLine();
    if (line.empty()) return kBlankLine;
    if (line[0] == ' ' || line[0] == '`') break;
    if (const char* fault = DecodeDataLine(line, out)) return fault;
  }
  if (reader.AtEnd()) return kAbnormalEnd;
  const std::string_view last = reader.ReadLine();
  if (last.size() < 3 || last.substr(0, 3) != "end") return kAbnormalEnd;
  return nullptr;
}

ReplacementFile::Existing ToExisting(ExistingPlainFile existing) {
  return existing == ExistingPlainFile::Replace ? ReplacementFile::Existing::Replace : ReplacementFile::Existing::Keep;
}

// An encoded file opened and read up to its header line.
struct OpenedEncodedFile {
  struct stat Info {};
  FileDescriptor Fd{-1};
  std::optional<TextLineReader> Reader;
  Header FileHeader;
};

// Opens `encodedName` and reads its header into `opened`; the failure, if any,
// after its message. The header's name may only name an entry of this directory.
CodecResult OpenEncoded(const std::string& encodedName, OpenedEncodedFile& opened, Dialogs& dialogs) {
  opened.Fd = FileDescriptor(OpenRegularFile(encodedName, opened.Info));
  if (opened.Fd.Get() < 0) return Abandon(dialogs, CantOpenFile(encodedName), CodecFailure::MissingInput);
  TextLineReader& reader = opened.Reader.emplace(opened.Fd.Get());
  std::string_view line;
  do {
    if (reader.AtEnd()) {
      if (reader.Failed()) return Abandon(dialogs, CantRead(encodedName), CodecFailure::IoError);
      return Abandon(dialogs, kNoHeader, CodecFailure::BadData);
    }
    line = reader.ReadLine();
  } while (line.substr(0, 6) != "begin ");
  const std::optional<Header> header = ParseHeader(line);
  if (!header) return Abandon(dialogs, kIncompleteHeader, CodecFailure::BadData);
  if (!IsBareName(header->name)) return Abandon(dialogs, kIllegalHeaderName, CodecFailure::BadData);
  opened.FileHeader = *header;
  return {};
}

}  // namespace

std::string EncodedNameFor(const std::string& plainName, const std::string& encodedExtension) {
  return plainName.substr(0, plainName.find('.')) + encodedExtension;
}

CodecResult EncodeFile(const std::string& plainName, const std::string& encodedExtension, Dialogs& dialogs) {
  // The name goes into the header; one that decoding couldn't restore whole isn't encoded.
  if (!IsPortableBareName(plainName)) return Abandon(dialogs, "Illegal file name " + plainName, CodecFailure::BadData);
  struct stat plainInfo {};
  const FileDescriptor plain(OpenRegularFile(plainName, plainInfo));
  if (plain.Get() < 0) return Abandon(dialogs, CantOpenFile(plainName), CodecFailure::MissingInput);

  const std::string encodedName = EncodedNameFor(plainName, encodedExtension);
  struct stat encodedInfo {};
  if (!IsBareName(encodedName) || (lstat(encodedName.c_str(), &encodedInfo) == 0 && IsSameFile(plainInfo, encodedInfo)))
    return Abandon(dialogs, CantCreate(encodedName), CodecFailure::CannotCreate);
  ReplacementFile encoded(encodedName);
  if (!encoded.IsOpen()) return Abandon(dialogs, CantCreate(encodedName), CodecFailure::CannotCreate);

  encoded.Write("begin 644 " + plainName + kLineEnd);
  if (!EncodeData(plain.Get(), encoded)) return Abandon(dialogs, CantRead(plainName), CodecFailure::IoError);
  encoded.Write(std::string("end") + kLineEnd);
  if (encoded.Commit() == ReplacementFile::Outcome::Failed)
    return Abandon(dialogs, CantWrite(encodedName), CodecFailure::IoError);
  return {};
}

CodecResult DecodeFile(const std::string& encodedName, Dialogs& dialogs, ExistingPlainFile existing) {
  OpenedEncodedFile encoded;
  if (const CodecResult opened = OpenEncoded(encodedName, encoded, dialogs); !opened) return opened;

  // The name comes from inside the file: never anything but a regular file,
  // and never the file being read.
  const std::string& plainName = encoded.FileHeader.name;
  struct stat plainInfo {};
  if (lstat(plainName.c_str(), &plainInfo) == 0) {
    if (!S_ISREG(plainInfo.st_mode) || IsSameFile(plainInfo, encoded.Info))
      return Abandon(dialogs, kIllegalHeaderName, CodecFailure::BadData);
    if (existing == ExistingPlainFile::Keep) return {};
    if (existing == ExistingPlainFile::Refuse) return Abandon(dialogs, FileNameTaken(plainName), CodecFailure::NameTaken);
  }

  ReplacementFile plain(plainName);
  if (!plain.IsOpen()) return Abandon(dialogs, CantCreate(plainName), CodecFailure::CannotCreate);
  TextLineReader& reader = *encoded.Reader;
  const char* fault = DecodeBody(reader, plain);
  if (reader.Failed()) return Abandon(dialogs, CantRead(encodedName), CodecFailure::IoError);
  const ReplacementFile::Outcome outcome = plain.Commit(ToExisting(existing));
  // A fault leaves what was decoded before it; its own message is the one shown.
  if (fault != nullptr) return Abandon(dialogs, fault, CodecFailure::BadData);
  if (outcome == ReplacementFile::Outcome::Failed) return Abandon(dialogs, CantWrite(plainName), CodecFailure::IoError);
  if (outcome == ReplacementFile::Outcome::KeptExisting && existing == ExistingPlainFile::Refuse)
    return Abandon(dialogs, FileNameTaken(plainName), CodecFailure::NameTaken);
  return {};
}

CodecResult DecodeFileToStream(const std::string& encodedName, std::FILE* out, Dialogs& dialogs) {
  OpenedEncodedFile encoded;
  if (const CodecResult opened = OpenEncoded(encodedName, encoded, dialogs); !opened) return opened;
  StreamOutput stream(out);
  TextLineReader& reader = *encoded.Reader;
  const char* fault = DecodeBody(reader, stream);
  const bool written = stream.Finish();
  if (reader.Failed()) return Abandon(dialogs, CantRead(encodedName), CodecFailure::IoError);
  if (fault != nullptr) return Abandon(dialogs, fault, CodecFailure::BadData);
  if (!written) return Abandon(dialogs, "Can't write the decoded text", CodecFailure::IoError);
  return {};
}
