#pragma once

#include <string>
#include <vector>

#include "admin/QuestionCheck.h"

// "error" or "warning".
const char* SeverityName(Severity level);

// A finding of exam-admin check as it prints it:
// "FILE:LINE: error: text (at 0.2% of 1000 draws) [code]".
std::string FindingLine(const std::string& file, const Finding& finding, int draws);

// The summary after a file's findings: "FILE: 1 error, 0 warnings in 1000 draws".
std::string FindingSummary(const std::string& file, const std::vector<Finding>& findings, int draws);
