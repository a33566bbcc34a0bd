#include "admin/JsonText.h"

#include <cmath>
#include <cstdio>

#include "textutil/Cp437.h"

void AppendJsonString(std::string& out, std::string_view cp437) {
  out += '"';
  for (const char c : cp437) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 32) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else if (byte < 127) {
      out += c;
    } else {
      AppendUtf8(out, Cp437ToUnicode(byte));
    }
  }
  out += '"';
}

std::string JsonString(std::string_view cp437) {
  std::string json;
  AppendJsonString(json, cp437);
  return json;
}

void JsonListStream::Item(const std::string& text) {
  const std::string start = (any_ ? ",\n" : "[\n") + indent_ + "  ";
  std::fwrite(start.data(), 1, start.size(), out_);
  std::fwrite(text.data(), 1, text.size(), out_);
  any_ = true;
}

void JsonListStream::Close() {
  const std::string end = any_ ? "\n" + indent_ + "]" : "[]";
  std::fwrite(end.data(), 1, end.size(), out_);
}

std::string JsonNumber(const std::optional<double>& value) {
  if (!value || !std::isfinite(*value)) return "null";
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", *value);
  return text;
}

void AppendJsonUtf8String(std::string& out, std::string_view utf8) {
  out += '"';
  for (const char c : utf8) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 32) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
      out += escape;
    } else {
      out += c;
    }
  }
  out += '"';
}

std::string JsonUtf8String(std::string_view utf8) {
  std::string json;
  AppendJsonUtf8String(json, utf8);
  return json;
}
