// The endpoints of the JSON API and what they share: the parameters of a
// request, checked as they are read, and the error they throw.
#ifndef QX_SERVE_ENDPOINTS_H
#define QX_SERVE_ENDPOINTS_H

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "api.h"

namespace qx::serve {

// An answer other than 200, thrown by an endpoint; becomes an error object.
class ApiError : public std::runtime_error {
 public:
  ApiError(int status, std::string code, const std::string &message)
      : std::runtime_error(message), status(status), code(std::move(code)) {}
  int status;
  std::string code;
};

// {"error":{"status","code","message"}} with that status.
Response error_response(int status, std::string_view code,
                        std::string_view message);

// The query parameters of a request; each value read is checked (length,
// UTF-8) and a bad one throws ApiError 400. The first of repeated names
// wins.
struct Params {
  const Target &target;
  std::size_t max_param;
  std::optional<std::string> get(std::string_view name) const;
  std::string need(std::string_view name) const;  // present and not empty
  long number(std::string_view name, long low, long high, long fallback) const;
  quorvex::Pos pos(std::string_view name) const;
};

struct Context {
  const quorvex::Database &db;
  Api::Words &words;
  const Params &params;
  const std::string &body;
};

using Endpoint = Response (*)(const Context &);
// The GET endpoint /api/<name>, or nullptr.
Endpoint find_endpoint(std::string_view name);
// POST /api/lemmatize.
Response lemmatize(const Context &cx);

}  // namespace qx::serve

#endif  // QX_SERVE_ENDPOINTS_H
