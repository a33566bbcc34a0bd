#pragma once

#include <sys/stat.h>

#include <string>

// Whether two regular files hold the same bytes; false when either can't be
// opened as a regular file or read.
[[nodiscard]] bool HaveSameContent(const std::string& first, const std::string& second);

// Whether two statuses are of one file: the same device and inode.
[[nodiscard]] bool IsSameFile(const struct stat& a, const struct stat& b);

// Whether two names (not followed when links) are one file: the same device
// and inode; false when either has no status.
[[nodiscard]] bool AreOneFile(const std::string& first, const std::string& second);
