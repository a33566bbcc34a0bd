#pragma once

#include <string_view>

#include "admin/FormulaTree.h"

// The answer formulas of the learning platform's calculated questions:
// numbers (with exponents), {wildcards}, + - * / and **, parentheses, and
// calls of its functions by name, pi() among them.
FormulaResult ReadMoodleFormula(std::string_view text);

// The same formula with the exam's functions: atan becomes arctan, log (the
// natural one) ln, pow(a,b) a power, pi() 4*arctan(1), and so on. Fails,
// naming it, on a function the exam has no equivalent for.
FormulaResult ToExamTree(const FormulaNode& moodle);

// An exam tree (as ReadExamExpression gives) with the platform's functions:
// arctan becomes atan, ln log, a power pow(a,b), min/max calls. Fails,
// naming it, on a function the platform has no equivalent for.
FormulaResult ToMoodleTree(const FormulaNode& exam);
