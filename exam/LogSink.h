#pragma once

#include <string>

// Where the question loader and the answer flows write their lines: the grade
// log in the exam, standard output in exam-admin's preview.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void LogLine(const std::string& text) = 0;
};
