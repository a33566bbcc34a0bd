#include "codec/FileNames.h"

#include <dirent.h>
#include <fnmatch.h>

namespace {
// "begin 644 " takes 10 of the 80 characters that a header line keeps.
constexpr std::size_t kMaxHeaderName = 70;
}  // namespace

bool IsBareName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

bool IsPortableBareName(const std::string& name) {
  if (!IsBareName(name) || name.size() > kMaxHeaderName) return false;
  for (const char c : name)
    if (static_cast<unsigned char>(c) <= ' ') return false;
  return true;
}

bool MatchesPattern(const std::string& pattern, const std::string& name) {
  return fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
}

std::vector<std::string> ListMatchingFiles(const std::string& pattern) {
  std::vector<std::string> names;
  DIR* dir = opendir(".");
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != ".." && MatchesPattern(pattern, name)) names.push_back(name);
  }
  closedir(dir);
  return names;
}

std::string WithExtension(const std::string& name, const std::string& extension) {
  const std::size_t dot = name.rfind('.');
  return (dot == std::string::npos ? name : name.substr(0, dot)) + extension;
}
