#pragma once

#include <string>
#include <string_view>
#include <vector>

// "*.QSN" and the like: ASCII case folding, whatever the locale; a name that
// starts with "." never matches.
bool MatchesWildcard(std::string_view pattern, std::string_view name);
// The directory's entries that match, in the order the directory returns them.
std::vector<std::string> ListMatchingFiles(const std::string& directory, const std::string& pattern);
