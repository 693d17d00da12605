// The request handler of the HTTP service, free of any socket: a request
// (method, target, body) goes in, a response (status, type, body, cache
// headers) comes out. The routes and JSON shapes are in docs/http-api.md.
#ifndef QX_SERVE_API_H
#define QX_SERVE_API_H

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quorvex/quorvex.hpp"

namespace qx::serve {

struct Limits {
  std::size_t max_target = 4096;     // request target bytes (414 beyond)
  std::size_t max_headers = 16384;   // all header bytes together (431)
  std::size_t max_body = 64 * 1024;  // request body bytes (413)
  std::size_t max_param = 512;       // one decoded parameter value (400)
};

struct Request {
  std::string method = "GET";
  std::string target;  // path and query as sent: "/api/word?q=dog"
  std::string body;
  std::string if_none_match;  // the If-None-Match header, or ""
  std::size_t header_bytes = 0;
};

struct Response {
  int status = 200;
  std::string content_type = "application/json";
  std::string body;
  std::string etag;           // quoted; "" for none
  std::string cache_control;  // "" for none
  std::string allow;          // for 405: the methods allowed
};

// A request target split into its path and decoded query parameters.
struct Target {
  std::string path;
  std::vector<std::pair<std::string, std::string>> params;
};
// Splits and percent-decodes target ('+' is a blank in the query); false
// when an escape is malformed or the path does not start with '/'.
bool parse_target(std::string_view target, Target &out);

class Api {
 public:
  explicit Api(quorvex::Database db, Limits limits = {});
  ~Api();
  Api(const Api &) = delete;
  Api &operator=(const Api &) = delete;

  // Answers one request; never throws (faults of the database give 500).
  // Safe to call from many threads at once.
  Response handle(const Request &request) const;

  const Limits &limits() const { return limits_; }

  struct Words;  // the sorted word list behind suggestions, built once

 private:
  quorvex::Database db_;
  Limits limits_;
  std::unique_ptr<Words> words_;
};

// The status text of an HTTP status code ("Not Found").
std::string_view status_text(int status);

}  // namespace qx::serve

#endif  // QX_SERVE_API_H
