// docs/http-api.md against the handler: every request shown there is sent
// to the handler on the fixture database (tests/serve/fixture/, compiled at
// build time), and its status and body must be the response shown (blanks
// outside strings aside).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "api.h"
#include "json.h"
#include "quorvex/quorvex.hpp"

namespace {

struct Example {
  std::string request, response;  // the two fenced blocks, whole
};

// The ```http blocks of the document, taken in pairs.
std::vector<Example> examples(const std::string &doc) {
  std::vector<std::string> blocks;
  std::size_t at = 0;
  const std::string open = "```http\n", close = "```\n";
  while ((at = doc.find(open, at)) != std::string::npos) {
    at += open.size();
    std::size_t end = doc.find(close, at);
    if (end == std::string::npos) break;
    blocks.push_back(doc.substr(at, end - at));
    at = end + close.size();
  }
  std::vector<Example> out;
  for (std::size_t i = 0; i + 1 < blocks.size(); i += 2)
    out.push_back({blocks[i], blocks[i + 1]});
  return out;
}

// JSON text without the blanks between tokens.
std::string squeeze(std::string_view json) {
  std::string out;
  bool in_string = false;
  for (std::size_t i = 0; i < json.size(); ++i) {
    char c = json[i];
    if (in_string) {
      out += c;
      if (c == '\\' && i + 1 < json.size())
        out += json[++i];
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
      out += c;
    } else if (c != ' ' && c != '\n') {
      out += c;
    }
  }
  return out;
}

TEST(ServeDocs, EveryExampleIsTheAnswer) {
  std::ifstream in(QX_SOURCE_DIR "/docs/http-api.md");
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  auto all = examples(text.str());
  ASSERT_GE(all.size(), 12u);  // one or more per route

  qx::serve::Api api(quorvex::Database::open(QX_SERVE_FIXTURE_DB));
  for (const Example &e : all) {
    SCOPED_TRACE(e.request);
    // "METHOD TARGET HTTP/1.1\n" then, after a blank line, the body.
    std::size_t sp = e.request.find(' ');
    std::size_t sp2 = e.request.find(' ', sp + 1);
    std::size_t eol = e.request.find('\n');
    ASSERT_NE(sp2, std::string::npos);
    qx::serve::Request r;
    r.method = e.request.substr(0, sp);
    r.target = e.request.substr(sp + 1, sp2 - sp - 1);
    ASSERT_EQ(e.request.substr(sp2, eol - sp2), " HTTP/1.1");
    if (e.request.size() > eol + 2 && e.request[eol + 1] == '\n') {
      r.body = e.request.substr(eol + 2);
      if (!r.body.empty() && r.body.back() == '\n') r.body.pop_back();
    }
    // "HTTP/1.1 STATUS TEXT\n\nBODY"
    ASSERT_EQ(e.response.rfind("HTTP/1.1 ", 0), 0u);
    int status = std::stoi(e.response.substr(9, 3));
    std::size_t body_at = e.response.find("\n\n");
    ASSERT_NE(body_at, std::string::npos);
    std::string shown = e.response.substr(body_at + 2);

    qx::serve::Response got = api.handle(r);
    EXPECT_EQ(got.status, status);
    EXPECT_EQ(e.response.substr(9, e.response.find('\n') - 9),
              std::to_string(status) + " " +
                  std::string(qx::serve::status_text(status)));
    EXPECT_TRUE(qx::serve::valid_json(shown)) << shown;
    EXPECT_EQ(squeeze(shown), got.body);
  }
}

}  // namespace
