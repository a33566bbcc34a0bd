#include "codec/SimdGroups.h"

#include "codec/DataGroups.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include <cstring>

bool SimdGroupsAvailable() {
  static const bool available = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") != 0;
  }();
  return available;
}

namespace {

// Four groups whose bytes start `offset` bytes into `in` (0 or 4) as 6-bit
// values, one per byte in line order.
__attribute__((target("ssse3"))) __m128i SplitGroups(__m128i in, char offset) {
  const __m128i order = _mm_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10);
  const __m128i spread = _mm_shuffle_epi8(in, _mm_add_epi8(order, _mm_set1_epi8(offset)));
  // Each 32-bit lane holds b1 b0 b2 b1; two multiplies move the four fields
  // of b0 b1 b2 into the low bits of their own bytes.
  const __m128i high = _mm_mulhi_epu16(_mm_and_si128(spread, _mm_set1_epi32(0x0FC0FC00)), _mm_set1_epi32(0x04000040));
  const __m128i low = _mm_mullo_epi16(_mm_and_si128(spread, _mm_set1_epi32(0x003F03F0)), _mm_set1_epi32(0x01000010));
  return _mm_or_si128(high, low);
}

// 6-bit values as characters: v + 32, but 0 as the backquote (96).
__attribute__((target("ssse3"))) __m128i ToChars(__m128i values) {
  const __m128i rotated = _mm_and_si128(_mm_add_epi8(values, _mm_set1_epi8(63)), _mm_set1_epi8(63));
  return _mm_add_epi8(rotated, _mm_set1_epi8(33));
}

// Sixteen characters as four groups of 3 bytes in the low 12 bytes; `illegal`
// gains a non-zero byte for each character outside 32..96.
__attribute__((target("ssse3"))) __m128i JoinGroups(__m128i chars, __m128i& illegal) {
  const __m128i fromSpace = _mm_sub_epi8(chars, _mm_set1_epi8(32));
  illegal = _mm_or_si128(illegal, _mm_subs_epu8(fromSpace, _mm_set1_epi8(64)));
  const __m128i values = _mm_and_si128(fromSpace, _mm_set1_epi8(63));
  const __m128i pairs = _mm_maddubs_epi16(values, _mm_set1_epi32(0x01400140));
  const __m128i groups = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00011000));
  return _mm_shuffle_epi8(groups, _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1));
}

__m128i Load(const void* at) { return _mm_loadu_si128(static_cast<const __m128i*>(at)); }
void Store(void* at, __m128i value) { _mm_storeu_si128(static_cast<__m128i*>(at), value); }

}  // namespace

// Groups 0-3, 4-7 and 8-11, then 11-14 read from byte 29 so that no load
// passes the line's end; the overlapping group is written twice alike.
__attribute__((target("ssse3"))) void EncodeFullLineSimd(const unsigned char* bytes, char* out) {
  Store(out, ToChars(SplitGroups(Load(bytes), 0)));
  Store(out + 16, ToChars(SplitGroups(Load(bytes + 12), 0)));
  Store(out + 32, ToChars(SplitGroups(Load(bytes + 24), 0)));
  Store(out + 44, ToChars(SplitGroups(Load(bytes + 29), 4)));
}

// The same blocks as the encoder; each 16-byte store's spare bytes are
// overwritten by the next, and the last block's 12 bytes are stored as 8 + 4.
__attribute__((target("ssse3"))) bool DecodeFullLineSimd(const char* in, unsigned char* out) {
  __m128i illegal = _mm_setzero_si128();
  Store(out, JoinGroups(Load(in), illegal));
  Store(out + 12, JoinGroups(Load(in + 16), illegal));
  Store(out + 24, JoinGroups(Load(in + 32), illegal));
  const __m128i last = JoinGroups(Load(in + 44), illegal);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 33), last);
  const int tail = _mm_cvtsi128_si32(_mm_srli_si128(last, 8));
  std::memcpy(out + 41, &tail, 4);
  return _mm_movemask_epi8(_mm_cmpeq_epi8(illegal, _mm_setzero_si128())) == 0xFFFF;
}

std::size_t EncodeFullLine(const unsigned char* bytes, char* out) {
  if (!SimdGroupsAvailable()) return EncodeGroups(bytes, kFullLineBytes, out);
  EncodeFullLineSimd(bytes, out);
  return kFullLineChars;
}

bool DecodeFullLine(const char* in, unsigned char* out) {
  return SimdGroupsAvailable() ? DecodeFullLineSimd(in, out) : DecodeGroups(in, kFullLineGroups, out);
}

#else

bool SimdGroupsAvailable() { return false; }

std::size_t EncodeFullLine(const unsigned char* bytes, char* out) { return EncodeGroups(bytes, kFullLineBytes, out); }

bool DecodeFullLine(const char* in, unsigned char* out) { return DecodeGroups(in, kFullLineGroups, out); }

#endif
