// Pictures and number texts from outside: no crash, and results that keep their promises.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "textutil/NumberText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  double value = 0;
  // The leading bytes become the double exactly as they are, so infinities and NaNs reach
  // PictureFormat too. Input shorter than a double is all text, with the value 0.
  if (size >= sizeof value) {
    std::memcpy(&value, data, sizeof value);
    data += sizeof value;
    size -= sizeof value;
  }
  const std::string_view text(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 255));

  if (PictureFormat(text, value).size() != text.size()) std::abort();

  const RealParse real = TextToReal(text);
  if (!std::isfinite(real.Value)) std::abort();
  // On failure Value must be a position counted from 1, at most one past the end: 1 to 3 for a
  // text of two characters.
  if (!real.Ok && (real.Value < 1 || real.Value > static_cast<double>(text.size()) + 1)) std::abort();
  if (real.Ok) {
    if (PictureFormat(text, real.Value).size() != text.size()) std::abort();
    // The first two bytes of the text serve again as the numeric arguments, 0 to 255 and 0 to 127.
    if (RealToFixedText(real.Value, size > 0 ? data[0] : 0, size > 1 ? data[1] % 128 : 0).size() > 255) std::abort();
  }

  const IntegerParse integer = TextToInteger(text);
  if (!integer.Ok && (integer.Value < 1 || integer.Value > static_cast<int>(text.size()) + 1)) std::abort();
  return 0;
}
