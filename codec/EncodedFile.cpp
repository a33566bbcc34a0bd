#include "codec/EncodedFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "codec/DataGroups.h"
#include "codec/FileNames.h"
#include "codec/SimdGroups.h"
#include "exam/Dialogs.h"
#include "fileio/FileIo.h"
#include "fileio/OpenRegular.h"
#include "fileio/ReplacementFile.h"
#include "fileio/SameContent.h"
#include "fileio/TextLineReader.h"
#include "fileio/Wildcard.h"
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

bool Abandon(Dialogs& dialogs, const std::string& text) {
  ReportError(dialogs, text);
  return false;
}

CodecResult Abandon(Dialogs& dialogs, const std::string& text, CodecFailure failure) {
  Abandon(dialogs, text);
  return {failure};
}

// A regular file opened for reading, with its status.
UniqueFd OpenForReading(const std::string& name, struct stat& info) {
  return OpenRegularFile(name, O_RDONLY, 0, &info);
}

bool HasExtension(const std::string& name, std::string_view extension) {
  if (name.size() < extension.size()) return false;
  const std::string_view tail = std::string_view(name).substr(name.size() - extension.size());
  return std::equal(tail.begin(), tail.end(), extension.begin(), [](char a, char b) { return FoldedAscii(a) == b; });
}

bool HasControlCharacter(const std::string& name) {
  return std::any_of(name.begin(), name.end(), [](char c) {
    const auto code = static_cast<unsigned char>(c);
    return code < ' ' || code == 127;
  });
}

// A .GDX may only restore a grade log and a .QSX only a question file, so
// that a planted file can't put itself in the place of the other kind. A
// name with control characters is one no exam file has, and one the exit
// could not encode again.
bool HeaderNameFits(const std::string& encodedName, const std::string& plainName) {
  if (!IsBareName(plainName) || HasControlCharacter(plainName)) return false;
  if (HasExtension(encodedName, ".GDX")) return HasExtension(plainName, ".GD$");
  if (HasExtension(encodedName, ".QSX")) return HasExtension(plainName, ".QSN");
  return true;
}

// Reader: codes 32 to 96 are legal, space and backquote both 0; -1 marks the rest.
constexpr std::array<int, 256> kDecodedValue = [] {
  std::array<int, 256> table{};
  for (std::size_t c = 0; c < table.size(); ++c) table[c] = c >= 32 && c <= 96 ? static_cast<int>((c - 32) & 63) : -1;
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

// Writes the data lines and the empty data line; false on a read error.
bool EncodeData(int plainFd, ReplacementFile& out) {
  constexpr std::size_t kLinesPerChunk = 1456;
  std::vector<unsigned char> plain(kFullLineBytes * kLinesPerChunk);
  // A full line is its length character, its groups and CR LF.
  std::vector<char> text((1 + kFullLineChars + 2) * kLinesPerChunk);
  for (;;) {
    const ssize_t got = ReadFull(plainFd, plain.data(), plain.size());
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
template <class Sink>
const char* DecodeDataLine(std::string_view line, Sink& out) {
  const int count = kDecodedValue[static_cast<unsigned char>(line[0])];
  if (count < 0) return kIllegalCharacter;
  unsigned char bytes[64 + 2];
  int produced = 0;
  std::size_t position = 1;
  const char* fault = nullptr;
  while (produced < count) {
    int values[4];
    for (int& value : values) {
      if (position >= line.size())
        fault = kLineTooShort;
      else if ((value = kDecodedValue[static_cast<unsigned char>(line[position++])]) < 0)
        fault = kIllegalCharacter;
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
template <class Sink>
bool DecodeExactDataLine(TextLineReader& reader, Sink& out) {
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
// first fault, or nothing. `lines` counts the lines read.
template <class Sink>
const char* DecodeBody(TextLineReader& reader, Sink& out, std::size_t& lines) {
  for (;;) {
    ++lines;
    if (DecodeExactDataLine(reader, out)) continue;
    const std::string_view line = reader.ReadLine();
    if (line.empty()) return kBlankLine;
    if (line[0] == ' ' || line[0] == '`') break;
    if (const char* fault = DecodeDataLine(line, out)) return fault;
  }
  ++lines;
  if (reader.AtEnd()) return kAbnormalEnd;
  const std::string_view last = reader.ReadLine();
  if (last.size() < 3 || last.substr(0, 3) != "end") return kAbnormalEnd;
  return nullptr;
}

template <class Sink>
const char* DecodeBody(TextLineReader& reader, Sink& out) {
  std::size_t lines = 0;
  return DecodeBody(reader, out, lines);
}

// A decoder's output kept in memory.
class MemoryOutput {
 public:
  void Write(const char* bytes, std::size_t count) {
    std::memcpy(Room(count), bytes, count);
    Wrote(count);
  }
  char* Room(std::size_t count) {
    if (buffer_.size() < used_ + count) buffer_.resize(std::max(2 * buffer_.size(), used_ + count));
    return buffer_.data() + used_;
  }
  void Wrote(std::size_t count) { used_ += count; }
  std::string Take() {
    buffer_.resize(used_);
    return std::move(buffer_);
  }

 private:
  std::string buffer_;
  std::size_t used_ = 0;
};

// A decoder's output compared with a plain file's bytes instead of written.
class PlainComparison {
 public:
  explicit PlainComparison(int plainFd) : plainFd_(plainFd) {}

  bool Write(const char* bytes, std::size_t count) {
    while (count > 0 && matches_) {
      if (next_ == size_ && !Fill()) return matches_ = false;
      const std::size_t part = std::min(count, size_ - next_);
      if (std::memcmp(plain_ + next_, bytes, part) != 0) return matches_ = false;
      next_ += part;
      bytes += part;
      count -= part;
    }
    return matches_;
  }
  char* Room(std::size_t count) { return matches_ && count <= sizeof decoded_ ? decoded_ : nullptr; }
  void Wrote(std::size_t count) { Write(decoded_, count); }

  // After the whole decoding: how the plain file stands to it.
  PlainCopy Outcome() {
    if (failed_) return PlainCopy::Unreadable;
    if (!matches_) return PlainCopy::Other;
    if (next_ < size_ || Fill()) return PlainCopy::Extends;
    return failed_ ? PlainCopy::Unreadable : PlainCopy::Same;
  }

 private:
  bool Fill() {
    const ssize_t got = ReadFull(plainFd_, plain_, sizeof plain_);
    if (got < 0) failed_ = true;
    next_ = 0;
    size_ = got > 0 ? static_cast<std::size_t>(got) : 0;
    return size_ > 0;
  }

  int plainFd_;
  bool matches_ = true;
  bool failed_ = false;
  std::size_t next_ = 0;
  std::size_t size_ = 0;
  char decoded_[256];
  char plain_[1 << 16];
};

// A header's plain name, or the message and the failure why it can't be used.
struct HeaderName {
  std::string name;
  std::string fault;
  CodecFailure failure = CodecFailure::None;
};

// Reads up to the header line; its text, or nothing with the message in
// `fault` (none when reading failed). `lines` counts the lines read.
std::optional<std::string_view> FindHeader(TextLineReader& reader, std::size_t& lines, const char*& fault) {
  std::string_view line;
  do {
    if (reader.AtEnd()) {
      fault = reader.Failed() ? nullptr : kNoHeader;
      return std::nullopt;
    }
    line = reader.ReadLine();
    ++lines;
  } while (line.substr(0, 6) != "begin ");
  return line;
}

// Finds and parses the header; the plain name when it keeps to the rules,
// else the message why not.
HeaderName ReadHeaderName(TextLineReader& reader, const std::string& encodedName) {
  std::size_t lines = 0;
  const char* fault = nullptr;
  const std::optional<std::string_view> line = FindHeader(reader, lines, fault);
  if (!line) {
    if (fault == nullptr) return {{}, CantRead(encodedName), CodecFailure::IoError};
    return {{}, fault, CodecFailure::BadData};
  }
  const std::optional<Header> header = ParseHeader(*line);
  if (!header) return {{}, kIncompleteHeader, CodecFailure::BadData};
  if (!HeaderNameFits(encodedName, header->name)) return {{}, kIllegalHeaderName, CodecFailure::BadData};
  return {header->name, {}};
}

// Reads up to the data, giving the plain name; the failure after its message.
CodecResult ReadUpToData(TextLineReader& reader, const std::string& encodedName, std::string& plainName,
                         Dialogs& dialogs) {
  HeaderName header = ReadHeaderName(reader, encodedName);
  if (!header.fault.empty()) return Abandon(dialogs, header.fault, header.failure);
  plainName = std::move(header.name);
  return {};
}

// Opens the encoded file and reads up to its data, giving the plain name;
// the failure after its message.
CodecResult OpenAtData(const std::string& encodedName, UniqueFd& fd, struct stat& info,
                       std::optional<TextLineReader>& reader, std::string& plainName, Dialogs& dialogs) {
  fd = OpenForReading(encodedName, info);
  if (!fd.valid()) return Abandon(dialogs, CantOpenFile(encodedName), CodecFailure::MissingInput);
  return ReadUpToData(reader.emplace(fd.get()), encodedName, plainName, dialogs);
}

}  // namespace

void ReportError(Dialogs& dialogs, const std::string& text) {
  dialogs.MessageBox(MessageKind::Error, LimitText(EscapeControlCharacters(text), kMessageLimit));
}

void ReportNotice(Dialogs& dialogs, const std::string& text) {
  dialogs.MessageBox(MessageKind::Information, LimitText(EscapeControlCharacters(text), kMessageLimit));
}

std::string CantOpenFile(const std::string& name) { return "Can't open file " + name; }
std::string CantCreate(const std::string& name) { return "Can't open " + name + ";Major error"; }
std::string FileNameTaken(const std::string& name) { return "File name taken: " + name; }
std::string CantRead(const std::string& name) { return "Can't read file " + name; }
std::string CantWrite(const std::string& name) { return "Can't write " + name + ";Major error"; }
std::string CantDelete(const std::string& name) { return "Can't delete file " + name; }

std::string EncodedNameFor(const std::string& plainName, const std::string& encodedExtension) {
  return plainName.substr(0, plainName.find('.')) + encodedExtension;
}

namespace {

// The encoded file written into its temporary; false after the message.
// The name goes into the header; one that decoding couldn't restore whole isn't encoded.
CodecResult WriteEncoding(const std::string& plainName, const std::string& encodedName,
                          std::optional<ReplacementFile>& encoded, Dialogs& dialogs) {
  if (!IsPortableBareName(plainName)) return Abandon(dialogs, "Illegal file name " + plainName, CodecFailure::BadData);
  struct stat plainInfo {};
  const UniqueFd plain = OpenForReading(plainName, plainInfo);
  if (!plain.valid()) return Abandon(dialogs, CantOpenFile(plainName), CodecFailure::MissingInput);
  struct stat encodedInfo {};
  if (!IsBareName(encodedName) || (LinkStatusOf(encodedName, encodedInfo) && IsSameFile(plainInfo, encodedInfo)))
    return Abandon(dialogs, CantCreate(encodedName), CodecFailure::CannotCreate);
  encoded.emplace(encodedName);
  if (!encoded->IsOpen()) return Abandon(dialogs, CantCreate(encodedName), CodecFailure::CannotCreate);
  encoded->Write("begin 644 " + plainName + kLineEnd);
  if (!EncodeData(plain.get(), *encoded)) return Abandon(dialogs, CantRead(plainName), CodecFailure::IoError);
  encoded->Write(std::string("end") + kLineEnd);
  return {};
}

}  // namespace

CodecResult EncodeFile(const std::string& plainName, const std::string& encodedExtension, Dialogs& dialogs) {
  const std::string encodedName = EncodedNameFor(plainName, encodedExtension);
  std::optional<ReplacementFile> encoded;
  if (const CodecResult written = WriteEncoding(plainName, encodedName, encoded, dialogs); !written) return written;
  // The encoded file could not be made under its name (a directory in the way, a full disk).
  if (encoded->Commit() == ReplacementFile::Outcome::Failed)
    return Abandon(dialogs, CantCreate(encodedName), CodecFailure::CannotCreate);
  return {};
}

PendingReplacement EncodeToTemporary(const std::string& plainName, const std::string& encodedExtension,
                                     Dialogs& dialogs) {
  const std::string encodedName = EncodedNameFor(plainName, encodedExtension);
  std::optional<ReplacementFile> encoded;
  if (!WriteEncoding(plainName, encodedName, encoded, dialogs)) return {};
  PendingReplacement file = encoded->Complete();
  if (!file.valid()) Abandon(dialogs, CantCreate(encodedName));
  return file;
}

// Run for every log of a room at each start-up: no status beyond the open's
// own, and the reader built in place.
std::optional<std::string> PlainNameInHeader(const std::string& encodedName, Dialogs& dialogs) {
  const UniqueFd fd = OpenRegularFile(encodedName, O_RDONLY);
  if (!fd.valid()) {
    Abandon(dialogs, CantOpenFile(encodedName));
    return std::nullopt;
  }
  TextLineReader reader(fd.get());
  std::string plainName;
  if (!ReadUpToData(reader, encodedName, plainName, dialogs)) return std::nullopt;
  return plainName;
}

bool DecodeInto(const std::string& encodedName, ReplacementFile& out, Dialogs& dialogs) {
  UniqueFd fd;
  struct stat info {};
  std::optional<TextLineReader> reader;
  std::string plainName;
  if (!OpenAtData(encodedName, fd, info, reader, plainName, dialogs)) return false;
  if (!out.IsOpen()) return false;
  const char* fault = DecodeBody(*reader, out);
  if (reader->Failed()) return Abandon(dialogs, CantRead(encodedName));
  if (fault != nullptr) return Abandon(dialogs, fault);
  return true;
}

CodecResult DecodeFile(const std::string& encodedName, Dialogs& dialogs, ExistingPlainFile existing) {
  UniqueFd fd;
  struct stat encodedInfo {};
  std::optional<TextLineReader> reader;
  std::string plainName;
  if (const CodecResult opened = OpenAtData(encodedName, fd, encodedInfo, reader, plainName, dialogs); !opened)
    return opened;
  // Never the file being read, and only ever a regular file replaced.
  struct stat plainInfo {};
  if (LinkStatusOf(plainName, plainInfo)) {
    if (!S_ISREG(plainInfo.st_mode) || IsSameFile(plainInfo, encodedInfo))
      return Abandon(dialogs, kIllegalHeaderName, CodecFailure::BadData);
    if (existing == ExistingPlainFile::Refuse)
      return Abandon(dialogs, FileNameTaken(plainName), CodecFailure::NameTaken);
  }

  ReplacementFile plain(plainName);
  if (!plain.IsOpen()) return Abandon(dialogs, CantCreate(plainName), CodecFailure::CannotCreate);
  const char* fault = DecodeBody(*reader, plain);
  if (reader->Failed()) return Abandon(dialogs, CantRead(encodedName), CodecFailure::IoError);
  const ReplacementFile::Outcome outcome = plain.Commit(
      existing == ExistingPlainFile::Replace ? ReplacementFile::Existing::Replace : ReplacementFile::Existing::Keep);
  // A fault leaves what was decoded before it; its own message is the one shown.
  if (fault != nullptr) return Abandon(dialogs, fault, CodecFailure::BadData);
  if (outcome == ReplacementFile::Outcome::KeptExisting)
    return Abandon(dialogs, FileNameTaken(plainName), CodecFailure::NameTaken);
  if (outcome == ReplacementFile::Outcome::Failed) return Abandon(dialogs, CantWrite(plainName), CodecFailure::IoError);
  return {};
}

CodecResult DecodeFileToStream(const std::string& encodedName, std::FILE* out, Dialogs& dialogs) {
  UniqueFd fd;
  struct stat info {};
  std::optional<TextLineReader> reader;
  std::string plainName;
  if (const CodecResult opened = OpenAtData(encodedName, fd, info, reader, plainName, dialogs); !opened) return opened;
  StreamOutput stream(out);
  const char* fault = DecodeBody(*reader, stream);
  const bool written = stream.Finish();
  if (reader->Failed()) return Abandon(dialogs, CantRead(encodedName), CodecFailure::IoError);
  if (fault != nullptr) return Abandon(dialogs, fault, CodecFailure::BadData);
  if (!written) return Abandon(dialogs, "Can't write the decoded text", CodecFailure::IoError);
  return {};
}

PlainCopy ComparePlainCopy(const std::string& encodedName, int plainFd) {
  struct stat encodedInfo {};
  const UniqueFd encoded = OpenForReading(encodedName, encodedInfo);
  // One the exam may not read holds what no plain file can be shown to hold.
  if (!encoded.valid()) return errno == EACCES || errno == EPERM ? PlainCopy::Other : PlainCopy::Unreadable;
  TextLineReader reader(encoded.get());
  const bool headerFits = ReadHeaderName(reader, encodedName).fault.empty();
  PlainComparison comparison(plainFd);
  const bool whole = headerFits && DecodeBody(reader, comparison) == nullptr;
  if (reader.Failed()) return PlainCopy::Unreadable;
  const PlainCopy copy = comparison.Outcome();
  if (copy == PlainCopy::Unreadable) return copy;
  return whole ? copy : PlainCopy::Other;
}

DecodedBytes DecodeToMemory(int encodedFd) {
  DecodedBytes decoded;
  TextLineReader reader(encodedFd);
  const char* fault = nullptr;
  const std::optional<std::string_view> line = FindHeader(reader, decoded.line, fault);
  if (line && !ParseHeader(*line)) fault = kIncompleteHeader;
  if (line && fault == nullptr) {
    MemoryOutput out;
    fault = DecodeBody(reader, out, decoded.line);
    decoded.bytes = out.Take();
  }
  if (reader.Failed()) return decoded;
  decoded.status = fault == nullptr ? DecodedBytes::Status::Complete : DecodedBytes::Status::Damaged;
  decoded.fault = fault == nullptr ? "" : fault;
  if (fault == nullptr) decoded.line = 0;
  return decoded;
}
