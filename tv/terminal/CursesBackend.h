#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "tv/core/Backend.h"

// Why the program cannot have the terminal; the message is one sentence for the user.
class TerminalUnavailable : public std::runtime_error {
 public:
  enum class Reason { NoTerminal, UnknownTerminal };
  TerminalUnavailable(Reason why, const std::string& message) : std::runtime_error(message), reason(why) {}
  Reason reason;
};

// The real terminal through ncursesw; throws TerminalUnavailable.
std::unique_ptr<TerminalBackend> makeCursesBackend();
