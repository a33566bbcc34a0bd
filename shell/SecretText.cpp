/*
 * Folds the typed password to upper case inside its own buffer and overwrites that buffer before
 * emptying it.
 */
#include "shell/SecretText.h"

#include <sodium.h>

#include "textutil/TextHelpers.h"

void SecretText::UpperCase() {
  for (char& c : text_) c = static_cast<char>(UpperCaseChar(static_cast<unsigned char>(c)));
}

void SecretText::Wipe() {
  // Growing to the capacity needs no new buffer and brings bytes left by a longer, earlier text
  // under the wipe.
  text_.resize(text_.capacity());
  sodium_memzero(text_.data(), text_.size());
  text_.clear();
}
