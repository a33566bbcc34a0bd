#include "admin/Args.h"

#include <charconv>
#include <cstdio>

#include "exam/BuildConfig.h"
#include "textutil/Clock.h"
#include "textutil/Random.h"

namespace {

// from_chars refuses an empty text, a sign and a number past 32 bits.
std::optional<std::uint32_t> ParseSeed(const std::string& text) {
  std::uint32_t seed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return seed;
}

int PrintHelp(const std::string& usage) {
  std::printf("usage: %s\n", usage.c_str());
  return 0;
}

}  // namespace

std::optional<ParsedArgs> ParseArgs(const std::vector<std::string>& args, const std::set<std::string>& valued,
                                    const std::set<std::string>& flags) {
  ParsedArgs parsed;
  std::size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") {
      ++i;
      break;
    }
    if (a.size() < 2 || a[0] != '-') break;
    if (a == "--help" || a == "-h") {
      parsed.help = true;
    } else if (a == "--version") {
      parsed.version = true;
    } else if (valued.contains(a)) {
      if (i + 1 >= args.size()) return std::nullopt;
      parsed.options[a] = args[++i];
    } else if (flags.contains(a)) {
      parsed.options[a] = "";
    } else {
      return std::nullopt;
    }
  }
  for (; i < args.size(); ++i) parsed.operands.push_back(args[i]);
  return parsed;
}

std::optional<std::uint32_t> SeedOfCall(const ParsedArgs& parsed) {
  const auto seed = parsed.options.find("--seed");
  if (seed == parsed.options.end()) return SeedFromTimeOfDay(SystemClock().Now());
  return ParseSeed(seed->second);
}

int UsageError(const std::string& usage) {
  std::fprintf(stderr, "usage: %s\n", usage.c_str());
  return kUsageExit;
}

int PrintVersion() {
  std::printf("exam-admin %s\n", kExamVersion);
  return 0;
}

std::optional<int> AnswerHelpOrVersion(const ParsedArgs& parsed, const std::string& usage) {
  if (parsed.help) return PrintHelp(usage);
  if (parsed.version) return PrintVersion();
  return std::nullopt;
}

OperandCall ParseOperands(const std::vector<std::string>& args, std::size_t count, const std::string& usage) {
  const std::optional<ParsedArgs> parsed = ParseArgs(args, {});
  if (!parsed) return {{}, UsageError(usage)};
  if (const std::optional<int> answered = AnswerHelpOrVersion(*parsed, usage)) return {{}, answered};
  if (parsed->operands.size() != count) return {{}, UsageError(usage)};
  return {parsed->operands, std::nullopt};
}
