#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kDigestFieldSize = 255;
// The section of the executable that holds the record, and the file it is rewritten in.
inline constexpr char kSettingsSectionName[] = ".exam_settings";
inline constexpr char kExamExecutableName[] = "KOR0301.EXE";

// The 258 bytes kept inside the executable file: a word carried along
// unchanged, then the length and the text of the proctor password's digest,
// zero bytes after it up to the end of the field.
struct SettingsRecord {
  std::uint8_t Word[2] = {3, 0};  // little-endian
  std::uint8_t DigestLength = 0;
  char Digest[kDigestFieldSize] = {};
};
static_assert(sizeof(SettingsRecord) == 258, "the record's layout is fixed in the executable file");

// The running program's record, loaded with the program from its own file.
extern SettingsRecord ProgramSettingsRecord;
