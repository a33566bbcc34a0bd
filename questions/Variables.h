#pragma once

#include <string>
#include <utility>
#include <vector>

class Dialogs;
class RandomSource;

struct TVariable {
  std::string Name;   // exactly as written between the prefix and the next ':'
  std::string Value;  // already formatted as the question shows it
};

// The current question's variables in order of definition; duplicates allowed.
class VariableTable {
 public:
  VariableTable() { entries_.reserve(50); }
  const std::vector<TVariable>& Entries() const { return entries_; }
  void Append(TVariable variable) { entries_.push_back(std::move(variable)); }

 private:
  std::vector<TVariable> entries_;
};

void DefineVariable(VariableTable& table, const std::string& line, const std::string& picture,
                    Dialogs& dialogs, RandomSource& random);
std::string SubstituteVariables(const VariableTable& table, std::string line);
