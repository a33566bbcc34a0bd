#pragma once

#include <sysexits.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The exit codes of sysexits.h that exam-admin uses.
inline constexpr int kUsageExit = EX_USAGE;           // 64: a wrong call
inline constexpr int kDataExit = EX_DATAERR;          // 65: damaged or refused data
inline constexpr int kNoInputExit = EX_NOINPUT;       // 66: an input that can't be opened
inline constexpr int kSystemExit = EX_OSERR;          // 71: the system refused memory
inline constexpr int kCantCreateExit = EX_CANTCREAT;  // 73: an output that can't be created
inline constexpr int kIoErrorExit = EX_IOERR;         // 74: reading or writing failed midway

struct ParsedArgs {
  std::map<std::string, std::string> options;  // "--seed" -> "7"; flags map to ""
  std::vector<std::string> operands;
  bool help = false;
  bool version = false;
  // The option's value ("" for a flag given); nothing when it was not given.
  std::optional<std::string> Option(const std::string& name) const {
    const auto found = options.find(name);
    if (found == options.end()) return std::nullopt;
    return found->second;
  }
};

// A command's own words. Options come before the operands; "--" ends them so
// an operand may begin with "-", and "-" alone is an operand. `valued` names
// the options that take a value, given as "--name value" or "--name=value";
// `flags` those that don't. On a wrong call "exam-admin: WHAT" is on standard
// error, for the usage to follow, and the result is empty.
std::optional<ParsedArgs> ParseArgs(const std::vector<std::string>& args, const std::set<std::string>& valued,
                                    const std::set<std::string>& flags = {});

// The call's --seed (a decimal 32-bit unsigned number, nothing else), or
// without one the seed of the time of day, as in the exam. Nothing when
// --seed is not a seed.
std::optional<std::uint32_t> SeedOfCall(const ParsedArgs& parsed);
// Why SeedOfCall gave nothing, for UsageError's reason.
std::string InvalidSeed(const ParsedArgs& parsed);

// `text` as a decimal number from `least` to `most` and nothing else (no
// sign but "-", no blank); nothing otherwise.
std::optional<int> WholeNumber(const std::string& text, int least, int most);

// Prints the usage on standard error and returns kUsageExit.
int UsageError(const std::string& usage);
// Prints "exam-admin: REASON", then the usage, on standard error and returns kUsageExit.
int UsageError(const std::string& usage, const std::string& reason);
// "invalid --draws value '0' (REQUIREMENT)", for UsageError's reason.
std::string InvalidValue(const std::string& option, const std::string& value, const std::string& requirement);
// When the call has fewer than `least` or more than `most` operands: the
// complaint and the usage are printed and the exit code is given.
std::optional<int> RefuseOperandCount(const ParsedArgs& parsed, std::size_t least, std::size_t most,
                                      const std::string& usage);
// Prints "exam-admin VERSION" on standard output and returns 0.
int PrintVersion();
// When the call asked for --help or --version: prints it and gives the
// exit code (0). Nothing otherwise.
std::optional<int> AnswerHelpOrVersion(const ParsedArgs& parsed, const std::string& usage);

// A command without options: its operands when there are exactly `count`.
// Otherwise the help or the usage has been printed and `exitCode` is what
// the command returns.
struct OperandCall {
  std::vector<std::string> operands;
  std::optional<int> exitCode;
};
OperandCall ParseOperands(const std::vector<std::string>& args, std::size_t count, const std::string& usage);
