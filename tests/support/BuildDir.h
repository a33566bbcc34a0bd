#pragma once

#include <cstdlib>
#include <filesystem>

// The build tree that CTest names in EXAM_BUILD_DIR; empty when it is not set.
inline std::filesystem::path BuildDir() {
  const char* build = std::getenv("EXAM_BUILD_DIR");
  return build ? std::filesystem::path(build) : std::filesystem::path();
}
