#pragma once

#include <string_view>

struct SettingsRecord;

// Both upper-case the password first, so that the comparison ignores case.
// The record holds only a salted Argon2id digest, never the password.

// False (record unchanged) when the digest cannot be made: too little memory.
bool SetProctorPassword(SettingsRecord& record, std::string_view password);
// A record without a digest lets no password through.
bool MatchesProctorPassword(const SettingsRecord& record, std::string_view typed);
