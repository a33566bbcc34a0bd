#pragma once

#include <string>

#include "textutil/Text.h"

// A typed password: upper-cased in place and wiped from memory when it goes,
// so that no copy of it is left behind.
class SecretText {
 public:
  // Room for any box's text from the start, so that filling it never moves it.
  SecretText() { text_.reserve(kMaxText + 1); }
  explicit SecretText(const char* initial) : SecretText() { text_ = initial; }
  ~SecretText() { Wipe(); }
  SecretText(const SecretText&) = delete;
  SecretText& operator=(const SecretText&) = delete;

  std::string& Text() { return text_; }
  const std::string& Text() const { return text_; }

  void UpperCase();
  void Wipe();

 private:
  std::string text_;
};
