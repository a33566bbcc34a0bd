#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "answer/AnswerCheck.h"
#include "answer/LetterValues.h"
#include "textutil/Text.h"

// Each step builds its text in one pass. Where the steps cut the growing
// text at 255 characters after every insertion, one cut at the end of the
// pass gives the same text: an insertion only adds to what lies after it.
namespace {

// Longer names that contain a shorter one come first, so "sin(" is never
// found inside "arcsin(".
constexpr std::array<std::string_view, 19> kFunctionNames = {
    "abs(",   "round(", "trunc(", "sqrt(", "sqr(", "arcsin(", "arccos(", "arctan(", "sinh(", "cosh(",
    "tanh(",  "sin(",   "cos(",   "tan(",  "ln(",  "log(",    "log2(",   "exp(",    "fact(",
};

constexpr char kProtectBit = static_cast<char>(0x80);

bool IsNumeric(char c) { return (c >= '0' && c <= '9') || c == '.'; }
bool IsSmallLetter(char c) { return c >= 'a' && c <= 'z'; }
bool IsCapitalLetter(char c) { return c >= 'A' && c <= 'Z'; }

void InsertLimited(std::string& text, std::size_t position, char c) {
  text.insert(position, 1, c);
  text = LimitText(std::move(text));
}

void EncloseWhole(std::string& text) { text = LimitText("(" + text + ")"); }

// The "2" of "log2(" belongs to the name, not to a number.
bool CountsAsNumeric(const std::string& text, std::size_t i) {
  if (!IsNumeric(text[i])) return false;
  return !(text[i] == '2' && i >= 3 && text.compare(i - 3, 5, "log2(") == 0);
}

// Every maximal run of numeric characters gets "(" before it and ")" after it.
void ParenthesiseNumbers(std::string& text) {
  if (!text.empty() && IsNumeric(text.front())) EncloseWhole(text);
  if (!text.empty() && IsNumeric(text.back())) EncloseWhole(text);
  std::string result;
  result.reserve(2 * text.size());
  bool numeric = !text.empty() && CountsAsNumeric(text, 0);
  for (std::size_t i = 0; i < text.size(); ++i) {
    result += text[i];
    if (i + 1 == text.size()) break;
    const bool nextNumeric = CountsAsNumeric(text, i + 1);
    if (numeric && !nextNumeric) result += ')';
    if (!numeric && nextNumeric) result += '(';
    numeric = nextNumeric;
  }
  text = LimitText(std::move(result));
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

// The small letters that occur, one bit each.
unsigned SmallLettersIn(const std::string& text) {
  unsigned letters = 0;
  for (char c : text)
    if (IsSmallLetter(c)) letters |= 1u << (c - 'a');
  return letters;
}

// Each application becomes "(name(argument))"; the name's letters get the
// protect bit so that no later step takes them for letters. The text is cut
// after every insertion, as each one may push a name past the end. A name
// whose first letter does not occur is not looked for.
void ProtectFunctionNames(std::string& text) {
  const unsigned letters = SmallLettersIn(text);
  if (letters == 0) return;
  for (std::string_view name : kFunctionNames) {
    if ((letters & (1u << (name.front() - 'a'))) == 0) continue;
    const std::size_t nameLetters = name.size() - 1;
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name)) {
      for (std::size_t i = at; i < at + nameLetters; ++i) text[i] = static_cast<char>(text[i] | kProtectBit);
      InsertLimited(text, at, '(');
      const std::size_t close = AfterMatchingClose(text, at + 1 + nameLetters);
      if (close != std::string::npos) InsertLimited(text, close, ')');
    }
  }
}

// Appends `c`, first with "*" between a ")" and a "(".
void AppendExplicit(std::string& result, char c) {
  if (c == '(' && !result.empty() && result.back() == ')') result += '*';
  result += c;
}

// Upper-cases the unprotected letters, replaces the answer letter and then
// every other letter by its value in parentheses, clears the protect bits
// and makes implicit multiplication explicit. The values hold no letter, so
// replacing all letters in one pass is replacing them one letter after another.
void ReplaceLetters(std::string& text, LetterValues& values, bool answerLetterSet, char answerLetter) {
  std::string result;
  result.reserve(text.size() + 16);
  const auto appendValue = [&result](const std::string& value) {
    AppendExplicit(result, '(');
    result += value;
    result += ')';
  };
  for (char c : text) {
    if (IsSmallLetter(c)) c = static_cast<char>(c - 'a' + 'A');
    if (answerLetterSet && c == answerLetter) {
      appendValue(values.AnswerLetter());
    } else if (IsCapitalLetter(c)) {
      appendValue(values.Letter(c));
    } else {
      AppendExplicit(result, static_cast<char>(c & ~kProtectBit));
    }
  }
  text = LimitText(std::move(result));
}

void RemoveEmptyParentheses(std::string& text) {
  for (std::size_t at = text.find("()"); at != std::string::npos; at = text.find("()", at == 0 ? 0 : at - 1))
    text.erase(at, 2);
}

}  // namespace

void NormaliseExpression(std::string& text, LetterValues& values, bool answerLetterSet, char answerLetter) {
  text = LimitText(std::move(text));
  ParenthesiseNumbers(text);
  ProtectFunctionNames(text);
  ReplaceLetters(text, values, answerLetterSet, answerLetter);
  RemoveEmptyParentheses(text);
}
