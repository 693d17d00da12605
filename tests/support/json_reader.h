// A small JSON reader for tests: parses a document back into a tree of
// values, so that output claimed to be JSON can be checked as JSON and read
// field by field (qx --json, qx serve's answers).
#ifndef QX_TEST_JSON_READER_H
#define QX_TEST_JSON_READER_H

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qxtest {

struct Json {
  enum Type { kNull, kBool, kNumber, kString, kArray, kObject } type = kNull;
  bool boolean = false;
  double number = 0;
  std::string string;
  std::vector<Json> items;
  std::vector<std::pair<std::string, Json>> members;

  const Json *get(const std::string &key) const {
    for (const auto &[k, v] : members)
      if (k == key) return &v;
    return nullptr;
  }
  const Json &at(const std::string &key) const {
    static const Json missing;
    const Json *v = get(key);
    EXPECT_NE(v, nullptr) << "no member " << key;
    return v ? *v : missing;
  }
  long num() const { return static_cast<long>(number); }
};

// The one value text holds; nothing when it is not valid JSON (trailing
// bytes other than white space included).
std::optional<Json> parse_json(std::string_view text);

// Every line of out as a JSON document; a line that is not one fails the
// test and is left out.
std::vector<Json> json_lines(const std::string &out);

}  // namespace qxtest

#endif  // QX_TEST_JSON_READER_H
