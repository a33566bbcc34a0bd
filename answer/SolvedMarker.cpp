#include "answer/SolvedMarker.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace {

std::string SolvedMarkerName(const std::string& questionFileName) {
  return std::filesystem::path(questionFileName).stem().string() + ".DON";
}

}  // namespace

bool RenameToSolvedMarker(const std::string& questionFileName) {
  const std::string marker = SolvedMarkerName(questionFileName);
  if (renameat2(AT_FDCWD, questionFileName.c_str(), AT_FDCWD, marker.c_str(), RENAME_NOREPLACE) == 0) return true;
  // A file system without the no-replace rename: a hard link fails just the same on a taken name.
  if (errno != EINVAL) return false;
  if (link(questionFileName.c_str(), marker.c_str()) != 0) return false;
  return unlink(questionFileName.c_str()) == 0;
}
