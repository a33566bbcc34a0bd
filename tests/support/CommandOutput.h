#pragma once

#include <filesystem>
#include <string>

// What a shell command writes on its standard output; a test failure, with
// that output, when it does not end with status 0.
std::string CommandOutput(const std::string& command);

// What `program`, written to `script`, prints when Python runs it on `file`.
std::string PythonOutput(const std::filesystem::path& script, const std::string& program,
                         const std::filesystem::path& file);
