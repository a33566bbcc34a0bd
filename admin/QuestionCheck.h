#pragma once

#include <optional>
#include <string>
#include <vector>

class RandomSource;

enum class Severity { Error, Warning };

// One fault of a question file.
struct Finding {
  int Line = 0;  // 1-based; 0 for the file as a whole
  Severity Level = Severity::Error;
  std::string Code;
  std::string Message;
  std::optional<double> Fraction;  // of the draws that showed it, where the draws decide
};

// Loads the question file `draws` times the way the exam does, with values
// from `random`, and gives its findings sorted by line. Reads only. Nothing
// when the file cannot be read.
std::optional<std::vector<Finding>> CheckQuestionFile(const std::string& path, int draws, RandomSource& random);
