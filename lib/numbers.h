// The library's reading of number fields in database lines, shared with the
// fuzz targets that predict what the readers accept (docs/robustness.md,
// "Malformed lines": negative or non-decimal numbers make a line malformed).
#ifndef QX_NUMBERS_H
#define QX_NUMBERS_H

#include <charconv>
#include <climits>
#include <string_view>
#include <system_error>

namespace qx {

// A whole token read as a non-negative number no larger than max; -1 when
// the token is empty, signed, not a number in that base, or too large.
inline long parse_number(std::string_view tok, int base, long max = LONG_MAX) {
  if (tok.empty()) return -1;
  unsigned long value = 0;
  const char *end = tok.data() + tok.size();
  auto [ptr, ec] = std::from_chars(tok.data(), end, value, base);
  if (ec != std::errc() || ptr != end ||
      value > static_cast<unsigned long>(max))
    return -1;
  return static_cast<long>(value);
}

}  // namespace qx

#endif  // QX_NUMBERS_H
