#include "tests/support/CommandOutput.h"

#include <gtest/gtest.h>

#include <cstdio>

std::string CommandOutput(const std::string& command) {
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run " << command;
    return "";
  }
  std::string text;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, got);
  EXPECT_EQ(pclose(pipe), 0) << command << "\n" << text;
  return text;
}

std::string PythonOutput(const std::filesystem::path& script, const std::string& program,
                         const std::filesystem::path& file) {
  std::FILE* out = std::fopen(script.c_str(), "w");
  if (out == nullptr) {
    ADD_FAILURE() << "cannot write " << script;
    return "";
  }
  std::fputs(program.c_str(), out);
  std::fclose(out);
  return CommandOutput("python3 '" + script.string() + "' '" + file.string() + "'");
}
