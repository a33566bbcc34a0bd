#include "textutil/AuthorText.h"

#include <algorithm>
#include <optional>

#include "textutil/Cp437.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kEndOfText = 26;

struct Utf8Character {
  char32_t Value = 0;
  std::size_t Length = 0;
};

// The well-formed UTF-8 character at `at`: the shortest form, no surrogate,
// nothing past U+10FFFF.
std::optional<Utf8Character> CharacterAt(std::string_view bytes, std::size_t at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  if (lead < 0x80) return Utf8Character{lead, 1};
  std::size_t length = 0;
  char32_t value = 0;
  char32_t smallest = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1Fu, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0Fu, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07u, smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  if (at + length > bytes.size()) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[at + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    value = value << 6 | (next & 0x3Fu);
  }
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return Utf8Character{value, length};
}

bool IsUtf8WithNonAscii(std::string_view bytes) {
  bool nonAscii = false;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::optional<Utf8Character> c = CharacterAt(bytes, at);
    if (!c) return false;
    nonAscii = nonAscii || c->Length > 1;
    at += c->Length;
  }
  return nonAscii;
}

// A character's code page 437 form; never a control code, which would end
// a line or the text.
std::optional<char> Cp437Of(char32_t u) {
  if (u < 0x80) return static_cast<char>(u);
  const std::optional<std::uint8_t> ch = typedCp437(u);
  if (!ch) return std::nullopt;
  return static_cast<char>(*ch);
}

// Calls `visit(character)` for each character of a line read as UTF-8,
// after its byte-order mark; false, with no call, for a code page 437 line.
template <typename Visit>
bool ForEachUtf8Character(std::string_view line, Visit visit) {
  if (!IsUtf8WithNonAscii(line)) return false;
  const std::size_t start = line.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
  for (std::size_t at = start; at < line.size();) {
    const Utf8Character c = *CharacterAt(line, at);
    visit(c.Value);
    at += c.Length;
  }
  return true;
}

}  // namespace

std::string AuthorLineToCp437(std::string_view line) {
  std::string text;
  text.reserve(line.size());
  const bool utf8 = ForEachUtf8Character(line, [&](char32_t u) { text += Cp437Of(u).value_or(kUnmappedCharacter); });
  return utf8 ? text : std::string(line);
}

std::vector<std::string_view> TextLinesOf(std::string_view text) {
  text = text.substr(0, text.find(kEndOfText));
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
    if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

std::vector<UnmappedCharacter> CharactersWithoutCp437(std::string_view text) {
  std::vector<UnmappedCharacter> unmapped;
  int number = 0;
  for (const std::string_view line : TextLinesOf(text)) {
    ++number;
    ForEachUtf8Character(line, [&](char32_t u) {
      if (!Cp437Of(u)) unmapped.push_back({number, u});
    });
  }
  return unmapped;
}
