#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// A code page 437 text as a JSON string, appended or returned: quotes and backslashes
// escaped, control characters as \u escapes, the rest in UTF-8.
void AppendJsonString(std::string& out, std::string_view cp437);
std::string JsonString(std::string_view cp437);

// A JSON list written item by item as it is made: "[]" when it stays
// empty, else one item a line, `indent` being the list's own.
class JsonListStream {
 public:
  JsonListStream(std::FILE* out, std::string indent) : out_(out), indent_(std::move(indent)) {}
  void Item(const std::string& text);
  void Close();

 private:
  std::FILE* out_;
  std::string indent_;
  bool any_ = false;
};

// A number as JSON has it; null when there is none.
std::string JsonNumber(const std::optional<double>& value);
// The same for a text that is UTF-8 already.
void AppendJsonUtf8String(std::string& out, std::string_view utf8);
std::string JsonUtf8String(std::string_view utf8);
