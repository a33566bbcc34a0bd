#pragma once

#include <cstdint>
#include <string>

// The state of one calculator display and its key procedure, without a screen.
// Keys are code page 437 bytes.
class Calculator {
 public:
  enum class State : std::uint8_t { First = 0, Valid = 1, Error = 2 };

  static constexpr std::size_t kMaxNumberLength = 15;
  static constexpr unsigned char kPlusMinus = 241;
  static constexpr unsigned char kBackspace = 8;
  static constexpr unsigned char kEscape = 27;  // also the left-arrow button
  static constexpr unsigned char kEnter = 13;

  Calculator() { Clear(); }

  State GetState() const { return state_; }
  const std::string& Number() const { return number_; }
  char Sign() const { return sign_; }
  unsigned char PendingOperator() const { return pendingOperator_; }
  double Operand() const { return operand_; }
  // The sign followed by the number, read as a decimal number ("5." is 5).
  double DisplayedValue() const;

  void Key(unsigned char key);
  void Clear();

 private:
  void StartNumberIfNeeded();
  void ApplyOperator(unsigned char key);
  void ShowResult(double result);
  void ShowError();

  State state_ = State::First;
  std::string number_;
  char sign_ = ' ';
  unsigned char pendingOperator_ = '=';
  double operand_ = 0;
};

// The display's one row, `width` characters: the number ends in the
// second-to-last column, the sign stands just before it, the last column is blank.
std::string CalculatorDisplayRow(const Calculator& calculator, int width);
