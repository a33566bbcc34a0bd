#pragma once

#include <cstddef>

// Full data lines (45 bytes, 60 characters) in 16-byte vectors on CPUs with
// SSSE3; shorter lines, and other CPUs, go through DataGroups.
constexpr std::size_t kFullLineBytes = 45;
constexpr std::size_t kFullLineGroups = 15;
constexpr std::size_t kFullLineChars = 60;

// Whether this CPU runs the kernels below; false off x86-64.
bool SimdGroupsAvailable();

// A full line by the kernels where the CPU runs them, else by DataGroups;
// the encoder returns kFullLineChars.
std::size_t EncodeFullLine(const unsigned char* bytes, char* out);
bool DecodeFullLine(const char* in, unsigned char* out);

#if defined(__x86_64__)
// The same characters as EncodeGroups(bytes, kFullLineBytes, out).
void EncodeFullLineSimd(const unsigned char* bytes, char* out);
// The same bytes and verdict as DecodeGroups(in, kFullLineGroups, out);
// touches nothing outside the 60 characters and the 45 bytes.
bool DecodeFullLineSimd(const char* in, unsigned char* out);
#endif
