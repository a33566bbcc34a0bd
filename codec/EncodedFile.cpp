#include "codec/EncodedFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "codec/DataGroups.h"
#include "codec/FileNames.h"
#include "fileio/FileIo.h"
#include "fileio/OpenRegular.h"
#include "fileio/ReplacementFile.h"
#include "codec/SimdGroups.h"
#include "fileio/Syscalls.h"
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

bool Abandon(Dialogs& dialogs, const std::string& text) {
  dialogs.MessageBox(MessageKind::Error, LimitText(text, kMessageLimit));
  return false;
}

std::string CantOpenFile(const std::string& name) { return "Can't open file " + name; }
std::string CantCreate(const std::string& name) { return "Can't open " + name + ";Major error"; }
std::string CantRead(const std::string& name) { return "Can't read file " + name; }
std::string CantWrite(const std::string& name) { return "Can't write " + name + ";Major error"; }

// A regular file opened for reading, with its status.
UniqueFd OpenForReading(const std::string& name, struct stat& info) {
  UniqueFd fd = OpenRegularFile(name, O_RDONLY);
  if (fd.valid() && Syscalls().Fstat(fd.get(), &info) != 0) return UniqueFd();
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

// Decodes one data line into `out`, group by group; on a fault the groups
// before it are kept and its message returned.
const char* DecodeDataLine(std::string_view line, ReplacementFile& out) {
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
bool DecodeExactDataLine(TextLineReader& reader, ReplacementFile& out) {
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
const char* DecodeBody(TextLineReader& reader, ReplacementFile& out) {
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
  return existing == ExistingPlainFile::Keep ? ReplacementFile::Existing::Keep : ReplacementFile::Existing::Replace;
}

}  // namespace

std::string EncodedNameFor(const std::string& plainName, const std::string& encodedExtension) {
  return plainName.substr(0, plainName.find('.')) + encodedExtension;
}

bool EncodeFile(const std::string& plainName, const std::string& encodedExtension, Dialogs& dialogs) {
  // The name goes into the header; one that decoding couldn't restore whole isn't encoded.
  if (!IsPortableBareName(plainName)) return Abandon(dialogs, "Illegal file name " + plainName);
  struct stat plainInfo {};
  const UniqueFd plain = OpenForReading(plainName, plainInfo);
  if (!plain.valid()) return Abandon(dialogs, CantOpenFile(plainName));

  const std::string encodedName = EncodedNameFor(plainName, encodedExtension);
  struct stat encodedInfo {};
  if (!IsBareName(encodedName) || (Syscalls().Lstat(encodedName.c_str(), &encodedInfo) == 0 && IsSameFile(plainInfo, encodedInfo)))
    return Abandon(dialogs, CantCreate(encodedName));
  ReplacementFile encoded(encodedName);
  if (!encoded.IsOpen()) return Abandon(dialogs, CantCreate(encodedName));

  encoded.Write("begin 644 " + plainName + kLineEnd);
  if (!EncodeData(plain.get(), encoded)) return Abandon(dialogs, CantRead(plainName));
  encoded.Write(std::string("end") + kLineEnd);
  if (encoded.Commit() == ReplacementFile::Outcome::Failed) return Abandon(dialogs, CantWrite(encodedName));
  return true;
}

bool DecodeFile(const std::string& encodedName, Dialogs& dialogs, ExistingPlainFile existing) {
  struct stat encodedInfo {};
  const UniqueFd encoded = OpenForReading(encodedName, encodedInfo);
  if (!encoded.valid()) return Abandon(dialogs, CantOpenFile(encodedName));
  TextLineReader reader(encoded.get());

  std::string_view line;
  do {
    if (reader.AtEnd()) return Abandon(dialogs, reader.Failed() ? CantRead(encodedName) : kNoHeader);
    line = reader.ReadLine();
  } while (line.substr(0, 6) != "begin ");
  const std::optional<Header> header = ParseHeader(line);
  if (!header) return Abandon(dialogs, kIncompleteHeader);

  // The name comes from inside the file: it may only name a regular file in
  // this directory, and never the file being read.
  const std::string& plainName = header->name;
  struct stat plainInfo {};
  if (!IsBareName(plainName)) return Abandon(dialogs, kIllegalHeaderName);
  if (Syscalls().Lstat(plainName.c_str(), &plainInfo) == 0) {
    if (!S_ISREG(plainInfo.st_mode) || IsSameFile(plainInfo, encodedInfo)) return Abandon(dialogs, kIllegalHeaderName);
    if (existing == ExistingPlainFile::Keep) return true;
  }

  ReplacementFile plain(plainName);
  if (!plain.IsOpen()) return Abandon(dialogs, CantCreate(plainName));
  const char* fault = DecodeBody(reader, plain);
  if (reader.Failed()) return Abandon(dialogs, CantRead(encodedName));
  const ReplacementFile::Outcome outcome = plain.Commit(ToExisting(existing));
  // A fault leaves what was decoded before it; its own message is the one shown.
  if (fault != nullptr) return Abandon(dialogs, fault);
  if (outcome == ReplacementFile::Outcome::Failed) return Abandon(dialogs, CantWrite(plainName));
  return true;
}
