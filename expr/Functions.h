#pragma once

#include <functional>
#include <string_view>

inline constexpr int kNoFunction = -1;
inline constexpr int kFunctionCount = 19;

// Index of the longest function name that starts at the 1-based position, or kNoFunction.
int MatchFunctionName(std::string_view text, int position);
int FunctionNameLength(int index);

struct FunctionResult {
  double Value = 0;
  bool Fault = false;  // an arithmetic fault: the caller records an error
};
FunctionResult ApplyFunction(int index, double argument);
// The exponential with the domain of "exp"; the power operator goes through it.
FunctionResult ApplyExp(double exponent);

// The factorial writes its two messages as lines on the console, outside the
// window system. The full-screen program installs a writer that repaints the
// screen afterwards; the default writes to standard output.
using ConsoleWriter = std::function<void(std::string_view line)>;
// An empty writer puts the default back.
void SetConsoleWriter(ConsoleWriter writer);
