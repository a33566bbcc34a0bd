#include "admin/Args.h"

#include <charconv>
#include <cstdio>
#include <utility>

#include "exam/BuildConfig.h"
#include "textutil/Clock.h"
#include "textutil/Random.h"
#include "textutil/Text.h"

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

struct ArgsParse {
  std::optional<ParsedArgs> parsed;
  std::string error;  // what was wrong when nothing was parsed: "unknown option --bogus"
};

ArgsParse ParseCall(const std::vector<std::string>& args, const std::set<std::string>& valued,
                    const std::set<std::string>& flags) {
  ParsedArgs parsed;
  std::size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--") {
      ++i;
      break;
    }
    if (word.size() < 2 || word[0] != '-') break;
    const std::size_t equals = word.starts_with("--") ? word.find('=') : std::string::npos;
    const std::string name = word.substr(0, equals);
    const bool known =
        valued.contains(name) || flags.contains(name) || name == "--help" || name == "-h" || name == "--version";
    if (!known) return {std::nullopt, "unknown option " + name};
    if (valued.contains(name)) {
      if (equals != std::string::npos) {
        parsed.options[name] = word.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        parsed.options[name] = args[++i];
      } else {
        return {std::nullopt, "option " + name + " needs a value"};
      }
      continue;
    }
    if (equals != std::string::npos) return {std::nullopt, "option " + name + " takes no value"};
    if (name == "--help" || name == "-h") {
      parsed.help = true;
    } else if (name == "--version") {
      parsed.version = true;
    } else {
      parsed.options[name] = "";
    }
  }
  for (; i < args.size(); ++i) parsed.operands.push_back(args[i]);
  return {parsed, ""};
}

}  // namespace

std::optional<ParsedArgs> ParseArgs(const std::vector<std::string>& args, const std::set<std::string>& valued,
                                    const std::set<std::string>& flags) {
  ArgsParse call = ParseCall(args, valued, flags);
  if (!call.parsed) std::fprintf(stderr, "exam-admin: %s\n", EscapeControlCharacters(call.error).c_str());
  return std::move(call.parsed);
}

std::optional<std::uint32_t> SeedOfCall(const ParsedArgs& parsed) {
  const auto seed = parsed.options.find("--seed");
  if (seed == parsed.options.end()) return SeedFromTimeOfDay(SystemClock().Now());
  return ParseSeed(seed->second);
}

std::optional<int> WholeNumber(const std::string& text, int least, int most) {
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size() || number < least || number > most) return std::nullopt;
  return number;
}

int UsageError(const std::string& usage) {
  std::fprintf(stderr, "usage: %s\n", usage.c_str());
  return kUsageExit;
}

std::string InvalidSeed(const ParsedArgs& parsed) {
  const auto seed = parsed.options.find("--seed");
  return InvalidValue("--seed", seed == parsed.options.end() ? "" : seed->second,
                      "a whole number from 0 to 4294967295");
}

int UsageError(const std::string& usage, const std::string& reason) {
  // A reason repeats what was typed, which may hold any byte.
  std::fprintf(stderr, "exam-admin: %s\n", EscapeControlCharacters(reason).c_str());
  return UsageError(usage);
}

std::string InvalidValue(const std::string& option, const std::string& value, const std::string& requirement) {
  return "invalid " + option + " value '" + value + "' (" + requirement + ")";
}

std::optional<int> RefuseOperandCount(const ParsedArgs& parsed, std::size_t least, std::size_t most,
                                      const std::string& usage) {
  const std::size_t count = parsed.operands.size();
  if (count < least) return UsageError(usage, "missing operand");
  if (count > most) return UsageError(usage, "extra operand " + parsed.operands[most]);
  return std::nullopt;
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
  if (const std::optional<int> refused = RefuseOperandCount(*parsed, count, count, usage)) return {{}, refused};
  return {parsed->operands, std::nullopt};
}
