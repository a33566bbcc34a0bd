#include "codec/DataGroups.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// The two characters of a 12-bit half group, so that a group takes two look-ups.
constexpr std::array<std::array<char, 2>, 4096> kEncodedPair = [] {
  std::array<std::array<char, 2>, 4096> table{};
  for (unsigned v = 0; v < 4096; ++v) table[v] = {EncodedChar(v >> 6), EncodedChar(v & 63)};
  return table;
}();

}  // namespace

std::size_t EncodeGroups(const unsigned char* bytes, std::size_t count, char* out) {
  char* p = out;
  for (std::size_t i = 0; i < count; i += 3) {
    const unsigned b0 = bytes[i];
    const unsigned b1 = i + 1 < count ? bytes[i + 1] : 0;
    const unsigned b2 = i + 2 < count ? bytes[i + 2] : 0;
    const unsigned group = b0 << 16 | b1 << 8 | b2;
    std::memcpy(p, kEncodedPair[group >> 12].data(), 2);
    std::memcpy(p + 2, kEncodedPair[group & 4095].data(), 2);
    p += 4;
  }
  return static_cast<std::size_t>(p - out);
}

static_assert(std::endian::native == std::endian::little, "the group decoder reads four characters as one word");

bool DecodeGroups(const char* in, std::size_t groups, unsigned char* out) {
  std::uint32_t illegal = 0;
  for (std::size_t g = 0; g < groups; ++g, in += 4, out += 3) {
    // The group's four characters at once: each must lie in 32..96 (a high
    // bit below marks one that doesn't; a code of 128 or more flags itself,
    // and its carries then spoil only a group already flagged).
    std::uint32_t x;
    std::memcpy(&x, in, 4);
    illegal |= (~(x + 0x60606060u) | (x + 0x1F1F1F1Fu) | x) & 0x80808080u;
    const std::uint32_t values = (x - 0x20202020u) & 0x3F3F3F3Fu;
    const std::uint32_t pairs = (values & 0x003F003Fu) << 6 | (values >> 8 & 0x003F003Fu);
    const std::uint32_t group = (pairs & 0xFFFFu) << 12 | pairs >> 16;
    out[0] = static_cast<unsigned char>(group >> 16);
    out[1] = static_cast<unsigned char>(group >> 8);
    out[2] = static_cast<unsigned char>(group);
  }
  return illegal == 0;
}
