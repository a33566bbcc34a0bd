/*
 * Works on the text of names alone and never looks at the disk.
 */
#include "codec/FileNames.h"

namespace {
// "begin 644 " takes 10 of the 80 characters that a header line keeps.
constexpr std::size_t kMaxHeaderName = 70;
}  // namespace

bool IsBareName(const std::string& name) {
  // The length 2 keeps the NUL in the set; without it the string would stop at "/".
  return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

bool IsPortableBareName(const std::string& name) {
  if (!IsBareName(name) || name.size() > kMaxHeaderName) return false;
  for (const char c : name)
    if (static_cast<unsigned char>(c) <= ' ' || c == '\x7F') return false;
  return true;
}

std::string WithExtension(const std::string& name, const std::string& extension) {
  const std::size_t dot = name.rfind('.');
  // "A.B.DON" gives "A.B.QSN"; without a dot the extension is appended.
  return (dot == std::string::npos ? name : name.substr(0, dot)) + extension;
}
