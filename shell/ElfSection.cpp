/*
 * Finds where a named section's bytes lie in an ELF64 image held in memory. The file header leads
 * to the section headers, one of these to the name table, and the names are then compared in turn.
 * Each header is checked against the image's size and copied out before use, so a damaged image
 * gives no result instead of a read past its end.
 */
#include "shell/ElfSection.h"

#include <elf.h>

#include <cstring>

namespace {

bool Fits(std::string_view image, std::uint64_t offset, std::uint64_t size) {
  // Subtracting avoids offset + size, which could wrap around. In an image of 100 bytes, offset 90
  // with size 20 fails, as only 10 remain.
  return offset <= image.size() && size <= image.size() - offset;
}

template <typename Header>
std::optional<Header> HeaderAt(std::string_view image, std::uint64_t offset) {
  if (!Fits(image, offset, sizeof(Header))) return std::nullopt;
  Header header;
  // Copied because the header may lie at an address not aligned for its type.
  std::memcpy(&header, image.data() + offset, sizeof header);
  return header;
}

}  // namespace

std::optional<FilePlace> FindElfSection(std::string_view image, std::string_view name) {
  const auto file = HeaderAt<Elf64_Ehdr>(image, 0);
  // An entry size above the structure's is accepted and used as the step between headers. Refusing
  // smaller ones also keeps the later division from dividing by zero.
  if (!file || std::memcmp(file->e_ident, ELFMAG, SELFMAG) != 0 || file->e_ident[EI_CLASS] != ELFCLASS64 ||
      file->e_ident[EI_DATA] != ELFDATA2LSB || file->e_shoff == 0 || file->e_shentsize < sizeof(Elf64_Shdr))
    return std::nullopt;
  const auto sectionAt = [&](std::uint64_t index) {
    return HeaderAt<Elf64_Shdr>(image, file->e_shoff + index * file->e_shentsize);
  };
  // With very many sections the real count and name-table index live in section 0.
  const auto first = sectionAt(0);
  if (!first) return std::nullopt;
  const std::uint64_t count = file->e_shnum != 0 ? file->e_shnum : first->sh_size;
  const std::uint64_t namesIndex = file->e_shstrndx != SHN_XINDEX ? file->e_shstrndx : first->sh_link;
  // The division bounds the count first, so that the product after it can't overflow.
  if (count > image.size() / file->e_shentsize || !Fits(image, file->e_shoff, count * file->e_shentsize) ||
      namesIndex >= count)
    return std::nullopt;
  const auto names = sectionAt(namesIndex);
  if (!names || names->sh_type != SHT_STRTAB || !Fits(image, names->sh_offset, names->sh_size)) return std::nullopt;
  const std::string_view nameTable = image.substr(names->sh_offset, names->sh_size);

  // Section 0 is reserved and never a match.
  for (std::uint64_t i = 1; i < count; ++i) {
    const auto section = sectionAt(i);
    if (!section || section->sh_name >= nameTable.size()) continue;
    const std::string_view rest = nameTable.substr(section->sh_name);
    const std::string_view sectionName = rest.substr(0, rest.find('\0'));
    // Equal sizes mean that no NUL was found: a name running off the table's end doesn't count.
    if (sectionName != name || sectionName.size() == rest.size()) continue;
    // A NOBITS section, such as .bss, has no bytes in the file to point to.
    if (section->sh_type == SHT_NOBITS || !Fits(image, section->sh_offset, section->sh_size)) return std::nullopt;
    return FilePlace{section->sh_offset, section->sh_size};
  }
  return std::nullopt;
}
