#pragma once

#include <string>
#include <string_view>

#include "admin/FormulaTree.h"
#include "expr/Evaluator.h"

// Where a line of a question file (in the making, or read for export) holds
// a variable: kVariableStart, the variable's number, kVariableEnd. Neither
// character can come from a file's text, which has its control characters
// removed first.
inline constexpr char kVariableStart = '\x01';
inline constexpr char kVariableEnd = '\x02';
std::string VariableMark(std::size_t number);

// An answer expression as the exam reads it (numbers, + - * / ^, min and
// max, one sign before a factor, its functions before a factor,
// parentheses; a factor right after another is multiplied, as the answer
// comparison does), its variables given as marks: each becomes a Variable
// node named by its number.
FormulaResult ReadExamExpression(std::string_view text);

// The exam's evaluator on a tree without variables, written out. The value
// is what the evaluator leaves, an error or not: callers that take it either
// way keep doing so.
Evaluation ConstantEvaluation(const FormulaNode& tree);
