/*
 * Makes and checks the proctor password's digest with libsodium. Both ways prepare the library and
 * upper-case a SecretText copy before hashing, and the record is touched only once a new digest
 * exists.
 */
#include "shell/PasswordDigest.h"

#include <sodium.h>

#include <cstring>

#include "shell/SecretText.h"
#include "shell/SettingsRecord.h"

static_assert(crypto_pwhash_STRBYTES <= kDigestFieldSize, "the digest must fit the record's field");

namespace {

// sodium_init returns 1 when it has already run, so only a negative result is a failure.
bool PrepareSodium() { return sodium_init() >= 0; }

}  // namespace

bool SetProctorPassword(SettingsRecord& record, std::string_view password) {
  if (!PrepareSodium()) return false;
  SecretText upper;
  upper.Text().assign(password);
  upper.UpperCase();
  char digest[crypto_pwhash_STRBYTES] = {};
  if (crypto_pwhash_str(digest, upper.Text().data(), upper.Text().size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return false;
  // Clears the tail that a longer former digest would leave behind.
  std::memset(record.Digest, 0, sizeof record.Digest);
  const std::size_t length = std::strlen(digest);
  std::memcpy(record.Digest, digest, length);
  record.DigestLength = static_cast<std::uint8_t>(length);
  return true;
}

bool MatchesProctorPassword(const SettingsRecord& record, std::string_view typed) {
  if (record.DigestLength == 0 || !PrepareSodium()) return false;
  // The extra zero byte ends the string even when the digest fills the whole field.
  char digest[kDigestFieldSize + 1] = {};
  std::memcpy(digest, record.Digest, record.DigestLength);
  SecretText upper;
  upper.Text().assign(typed);
  upper.UpperCase();
  // The salt and cost settings are read from the digest string itself, so none are passed here.
  return crypto_pwhash_str_verify(digest, upper.Text().data(), upper.Text().size()) == 0;
}
