#pragma once

#include <string>

// The directory part of a path ("." for a bare name).
std::string DirectoryOf(const std::string& path);

// Brings the directory entry of `path` (a file just created or renamed) to
// disk; false, with errno set, when that fails.
bool SyncDirectoryOf(const std::string& path);
