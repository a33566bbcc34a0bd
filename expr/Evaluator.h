#pragma once

#include <string>
#include <string_view>

struct Evaluation {
  double Value = 0;
  int ErrorPosition = 0;  // 0 = success; otherwise 1-based
  std::string Status;     // "OK" or "BAD PARSE,->" + text
  bool Fault = false;     // the error is an arithmetic fault, not a syntax error
};

Evaluation Evaluate(std::string_view text);
