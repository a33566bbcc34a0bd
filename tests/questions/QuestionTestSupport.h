#pragma once

#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "exam/LogSink.h"
#include "textutil/Random.h"

// Hands out the given draws in order; one draw too many fails the test.
class ScriptedRandom final : public RandomSource {
 public:
  explicit ScriptedRandom(std::initializer_list<double> draws = {}) : draws_(draws) {}
  void Queue(double draw) { draws_.push_back(draw); }
  double RandomReal() override {
    if (draws_.empty()) throw std::runtime_error("no scripted draw left");
    const double draw = draws_.front();
    draws_.pop_front();
    return draw;
  }
  std::size_t Left() const { return draws_.size(); }

 private:
  std::deque<double> draws_;
};

class RecordingLog final : public LogSink {
 public:
  void LogLine(const std::string& text) override { lines.push_back(text); }
  std::vector<std::string> lines;
};
