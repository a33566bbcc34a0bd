#pragma once

#include <memory>

#include "tv/core/Backend.h"

// The real terminal through ncursesw.
std::unique_ptr<TerminalBackend> makeCursesBackend();
