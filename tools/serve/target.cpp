// Request targets: the path and query split apart and percent-decoded.
#include "api.h"

namespace qx::serve {
namespace {

// Splits a request target into a decoded path and a list of decoded query parameters. parse_target
// cuts the raw text at its separators and passes each piece to decode, which reads escapes through
// hex_digit. A malformed escape fails the whole target, and out may then be partly filled.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool decode(std::string_view in, bool plus_is_blank, std::string &out) {
  out.clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    char c = in[i];
    if (c == '%') {
      // Both digits must be present: "%4" fails, while "%2F" gives 2 * 16 + 15 = 47, a slash.
      if (i + 2 >= in.size()) return false;
      int hi = hex_digit(in[i + 1]), lo = hex_digit(in[i + 2]);
      if (hi < 0 || lo < 0) return false;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else if (c == '+' && plus_is_blank) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return true;
}

}  // namespace

bool parse_target(std::string_view target, Target &out) {
  out = Target{};
  std::size_t q = target.find('?');
  std::string_view path = target.substr(0, q);
  std::string_view query =
      q == std::string_view::npos ? std::string_view{} : target.substr(q + 1);
  if (std::size_t hash = query.find('#'); hash != std::string_view::npos)
    query = query.substr(0, hash);
  if (path.empty() || path[0] != '/') return false;
  if (!decode(path, false, out.path)) return false;
  while (!query.empty()) {
    // Cutting before decoding keeps an escaped separator inside its value: a=b%26c is one
    // parameter with value b&c.
    std::size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{}
                                          : query.substr(amp + 1);
    if (pair.empty()) continue;
    std::size_t eq = pair.find('=');
    std::string name, value;
    if (!decode(pair.substr(0, eq), true, name)) return false;
    // Without '=' the value stays empty, so "a" and "a=" give the same parameter.
    if (eq != std::string_view::npos &&
        !decode(pair.substr(eq + 1), true, value))
      return false;
    out.params.emplace_back(std::move(name), std::move(value));
  }
  return true;
}

}  // namespace qx::serve
