// A small JSON writer for the HTTP service: builds one document in a
// string, placing commas and escaping strings so that the text is valid
// JSON for any input bytes (bytes that are not UTF-8 become \u00XX);
// and the checker that the tests and the fuzz target hold it to.
#ifndef QX_SERVE_JSON_H
#define QX_SERVE_JSON_H

#include <string>
#include <string_view>
#include <vector>

namespace qx::serve {

class Json {
 public:
  Json &begin_object();
  Json &end_object();
  Json &begin_array();
  Json &end_array();
  Json &key(std::string_view name);  // inside an object
  Json &value(std::string_view text);
  Json &value(const char *text) { return value(std::string_view(text)); }
  Json &value(const std::string &text) { return value(std::string_view(text)); }
  Json &value(long number);
  Json &value(int number) { return value(static_cast<long>(number)); }
  Json &value(double number);  // non-finite numbers give null
  Json &value(bool flag);
  Json &null();
  // key(name).value(v) in one call.
  template <class T>
  Json &field(std::string_view name, const T &v) {
    return key(name).value(v);
  }

  const std::string &text() const { return text_; }
  std::string take() { return std::move(text_); }

 private:
  void before_value();
  Json &open(char bracket);
  Json &close();

  std::string text_;
  std::vector<bool> has_element_;  // per open container
  bool after_key_ = false;
};

// Appends s to out as a JSON string literal, quotes included.
void append_quoted(std::string &out, std::string_view s);
// Whether text is one whole JSON value (RFC 8259) with nothing after it
// but blanks; containers nest at most 256 deep.
bool valid_json(std::string_view text);
// Whether s is well-formed UTF-8 (no overlong forms, surrogates or code
// points above U+10FFFF).
bool valid_utf8(std::string_view s);

}  // namespace qx::serve

#endif  // QX_SERVE_JSON_H
