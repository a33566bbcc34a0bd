#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "answer/AnswerCheck.h"
#include "textutil/Text.h"

namespace {

// Longer names that contain a shorter one come first, so "sin(" is never
// found inside "arcsin(".
constexpr std::array<std::string_view, 19> kFunctionNames = {
    "abs(",   "round(", "trunc(", "sqrt(", "sqr(", "arcsin(", "arccos(", "arctan(", "sinh(", "cosh(",
    "tanh(",  "sin(",   "cos(",   "tan(",  "ln(",  "log(",    "log2(",   "exp(",    "fact(",
};

constexpr char kProtectBit = static_cast<char>(0x80);

bool IsNumeric(char c) { return (c >= '0' && c <= '9') || c == '.'; }

void InsertLimited(std::string& text, std::size_t position, char c) {
  text.insert(position, 1, c);
  text = LimitText(std::move(text));
}

void EncloseWhole(std::string& text) { text = LimitText("(" + text + ")"); }

enum class Mark { Numeric, Other, Inserted };

// The "2" of "log2(" belongs to the name, not to a number.
std::vector<Mark> NumberPattern(const std::string& text) {
  std::vector<Mark> marks;
  marks.reserve(text.size());
  for (char c : text) marks.push_back(IsNumeric(c) ? Mark::Numeric : Mark::Other);
  for (std::size_t at = text.find("log2("); at != std::string::npos; at = text.find("log2(", at + 1))
    marks[at + 3] = Mark::Other;
  return marks;
}

// Inserts `c` wherever a `before` mark is directly followed by an `after`
// mark. The inserted character has a mark of its own, so it makes no new place.
void InsertBetween(std::string& text, std::vector<Mark>& marks, Mark before, Mark after, char c) {
  std::string result;
  std::vector<Mark> resultMarks;
  for (std::size_t i = 0; i < text.size(); ++i) {
    result += text[i];
    resultMarks.push_back(marks[i]);
    if (i + 1 < text.size() && marks[i] == before && marks[i + 1] == after) {
      result += c;
      resultMarks.push_back(Mark::Inserted);
    }
  }
  // Every insertion only adds to what lies after it, so cutting once at the
  // end keeps the same first 255 characters as cutting after each one.
  text = LimitText(std::move(result));
  marks.resize(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) marks[i] = resultMarks[i];
}

void ParenthesiseNumbers(std::string& text) {
  if (!text.empty() && IsNumeric(text.front())) EncloseWhole(text);
  if (!text.empty() && IsNumeric(text.back())) EncloseWhole(text);
  std::vector<Mark> marks = NumberPattern(text);
  InsertBetween(text, marks, Mark::Numeric, Mark::Other, ')');
  InsertBetween(text, marks, Mark::Other, Mark::Numeric, '(');
}

// Position after the ")" that closes the "(" at `open`, or npos when the text ends first.
std::size_t AfterMatchingClose(const std::string& text, std::size_t open) {
  int depth = 0;
  for (std::size_t i = open; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')') --depth;
    if (depth == 0) return i + 1;
  }
  return std::string::npos;
}

// Each application becomes "(name(argument))"; the name's letters get the
// protect bit so that no later step takes them for letters. The text is cut
// after every insertion, as each one may push a name past the end.
void ProtectFunctionNames(std::string& text) {
  for (std::string_view name : kFunctionNames) {
    const std::size_t letters = name.size() - 1;
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name)) {
      for (std::size_t i = at; i < at + letters; ++i) text[i] = static_cast<char>(text[i] | kProtectBit);
      InsertLimited(text, at, '(');
      const std::size_t close = AfterMatchingClose(text, at + 1 + letters);
      if (close != std::string::npos) InsertLimited(text, close, ')');
    }
  }
}

void UpperCaseUnprotected(std::string& text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

void ReplaceLetter(std::string& text, char letter, const std::string& value) {
  if (text.find(letter) == std::string::npos) return;
  const std::string replacement = "(" + value + ")";
  std::string result;
  for (char c : text) {
    if (c == letter)
      result += replacement;
    else
      result += c;
  }
  text = LimitText(std::move(result));
}

void Unprotect(std::string& text) {
  for (char& c : text) c = static_cast<char>(c & ~kProtectBit);
}

void MakeMultiplicationExplicit(std::string& text) {
  for (std::size_t at = text.find(")("); at != std::string::npos; at = text.find(")(", at + 2))
    InsertLimited(text, at + 1, '*');
}

void RemoveEmptyParentheses(std::string& text) {
  for (std::size_t at = text.find("()"); at != std::string::npos; at = text.find("()", at == 0 ? 0 : at - 1))
    text.erase(at, 2);
}

}  // namespace

void NormaliseExpression(std::string& text, const std::string& answerLetterValue,
                         const std::array<std::string, 26>& letterValues, bool answerLetterSet,
                         char answerLetter) {
  text = LimitText(std::move(text));
  ParenthesiseNumbers(text);
  ProtectFunctionNames(text);
  UpperCaseUnprotected(text);
  if (answerLetterSet) ReplaceLetter(text, answerLetter, answerLetterValue);
  for (std::size_t i = 0; i < letterValues.size(); ++i)
    ReplaceLetter(text, static_cast<char>('A' + i), letterValues[i]);
  Unprotect(text);
  MakeMultiplicationExplicit(text);
  RemoveEmptyParentheses(text);
}
