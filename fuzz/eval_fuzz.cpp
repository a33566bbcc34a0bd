// Any text through the evaluator: it must end with a finite value and a sane position and status.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "expr/Evaluator.h"
#include "expr/Functions.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetConsoleWriter([](std::string_view) {});  // the factorial's messages would flood the output
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Evaluation e = Evaluate(text);
  if (!std::isfinite(e.Value)) std::abort();
  if (e.ErrorPosition < 0 || e.ErrorPosition > 256) std::abort();
  if (e.Status != "OK" && !e.Status.starts_with("BAD PARSE,->")) std::abort();
  if (e.Status.size() > 255) std::abort();
  return 0;
}
