// The JSON writer of the console program and the HTTP service: builds one
// document in a string, placing commas and escaping every string so that
// the text is valid JSON for any input bytes (bytes that are not UTF-8
// become \u00XX, their Latin-1 reading; "<" becomes \u003c, so that a
// JSON text never closes a script element of a page).
#ifndef QX_TOOL_JSON_WRITER_H
#define QX_TOOL_JSON_WRITER_H

#include <string>
#include <string_view>
#include <vector>

namespace qxtool {

class JsonWriter {
 public:
  JsonWriter &begin_object();
  JsonWriter &end_object();
  JsonWriter &begin_array();
  JsonWriter &end_array();
  JsonWriter &key(std::string_view name);  // inside an object
  JsonWriter &value(std::string_view text);
  JsonWriter &value(const std::string &text) {
    return value(std::string_view(text));
  }
  JsonWriter &value(const char *text);  // null pointer gives null
  JsonWriter &value(long number);
  JsonWriter &value(int number) { return value(static_cast<long>(number)); }
  JsonWriter &value(bool flag);
  // The shortest text that reads back exactly; non-finite numbers give null.
  JsonWriter &value(double number);
  JsonWriter &null();
  // key(name).value(v) in one call.
  template <class T>
  JsonWriter &field(std::string_view name, const T &v) {
    return key(name).value(v);
  }

  const std::string &text() const { return text_; }
  std::string take() { return std::move(text_); }

 private:
  void before_value();
  JsonWriter &open(char bracket);
  JsonWriter &close(char bracket);

  std::string text_;
  // Per open container: whether it holds an element yet.
  std::vector<bool> has_element_;
  bool after_key_ = false;
};

// Appends s to out as a JSON string literal, quotes included.
void append_json_string(std::string &out, std::string_view s);
// s as a JSON string literal, quotes included.
std::string json_quote(std::string_view s);
// Whether s is well-formed UTF-8 (no overlong forms, surrogates or code
// points above U+10FFFF).
bool valid_utf8(std::string_view s);

}  // namespace qxtool

#endif  // QX_TOOL_JSON_WRITER_H
