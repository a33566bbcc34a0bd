#include "fileio/Wildcard.h"

#include <dirent.h>

namespace {

char Folded(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool Matches(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return name.empty();
  if (pattern[0] == '*') {
    for (std::size_t skip = 0; skip <= name.size(); ++skip)
      if (Matches(pattern.substr(1), name.substr(skip))) return true;
    return false;
  }
  if (name.empty()) return false;
  if (pattern[0] != '?' && Folded(pattern[0]) != Folded(name[0])) return false;
  return Matches(pattern.substr(1), name.substr(1));
}

}  // namespace

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  return !name.empty() && name[0] != '.' && Matches(pattern, name);
}

std::vector<std::string> ListMatchingFiles(const std::string& directory, const std::string& pattern) {
  std::vector<std::string> names;
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir))
    if (MatchesWildcard(pattern, entry->d_name)) names.emplace_back(entry->d_name);
  closedir(dir);
  return names;
}
