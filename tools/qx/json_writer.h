// A small JSON writer: builds one document in a string, placing commas and
// escaping every string so that the text is valid JSON for any input
// bytes (bytes that are not UTF-8 become \u00XX, their Latin-1 reading).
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
  JsonWriter &value(const char *text);  // null pointer gives null
  JsonWriter &value(long number);
  JsonWriter &value(int number) { return value(static_cast<long>(number)); }
  JsonWriter &value(bool flag);
  JsonWriter &value(double number);  // shortest text that reads back exactly
  JsonWriter &null();

  const std::string &text() const { return text_; }

 private:
  void before_value();
  JsonWriter &open(char bracket);
  JsonWriter &close(char bracket);

  std::string text_;
  // Per open container: whether it holds an element yet.
  std::vector<bool> has_element_;
  bool after_key_ = false;
};

// s as a JSON string literal, quotes included.
std::string json_quote(std::string_view s);

}  // namespace qxtool

#endif  // QX_TOOL_JSON_WRITER_H
