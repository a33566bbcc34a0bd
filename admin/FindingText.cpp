#include "admin/FindingText.h"

#include <cstdio>

namespace {

std::string Share(double fraction, int draws) {
  if (fraction >= 1) return " (at every draw)";
  char text[64];
  std::snprintf(text, sizeof text, " (at %.1f%% of %d draws)", 100 * fraction, draws);
  return text;
}

std::string FivePointShare(const Finding& finding) {
  char text[64];
  std::snprintf(text, sizeof text, " (at 5 points: %.1f%%)", 100 * *finding.FivePointFraction);
  return text + ("; " + finding.Suggestion);
}

}  // namespace

const char* SeverityName(Severity level) { return level == Severity::Error ? "error" : "warning"; }

std::string FindingLine(const std::string& file, const Finding& finding, int draws) {
  const std::string where = finding.Line > 0 ? file + ":" + std::to_string(finding.Line) : file;
  std::string share = finding.Fraction ? Share(*finding.Fraction, draws) : std::string();
  if (finding.FivePointFraction) share += FivePointShare(finding);
  return where + ": " + SeverityName(finding.Level) + ": " + finding.Message + share + " [" + finding.Code + "]";
}

std::string FindingSummary(const std::string& file, const std::vector<Finding>& findings, int draws) {
  int errors = 0;
  for (const Finding& finding : findings) errors += finding.Level == Severity::Error ? 1 : 0;
  const auto warnings = static_cast<int>(findings.size()) - errors;
  return file + ": " + std::to_string(errors) + (errors == 1 ? " error, " : " errors, ") + std::to_string(warnings) +
         (warnings == 1 ? " warning in " : " warnings in ") + std::to_string(draws) + " draws";
}
