#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

struct FilePlace {
  std::size_t Offset = 0;
  std::size_t Size = 0;
};

// Where the bytes of the named section lie in a little-endian ELF64 file
// image; nothing when the image is not one, has no such section, or its
// headers point outside the image.
std::optional<FilePlace> FindElfSection(std::string_view image, std::string_view name);
