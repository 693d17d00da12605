// Fuzz target: the request handler of qx serve (no sockets) on the bundled
// database. The input is a method byte, a request target and an
// If-None-Match value (each ended by a newline) and a body. Every answer
// must have a known status, and every JSON answer must be valid JSON.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "api.h"
#include "json.h"
#include "quorvex/quorvex.hpp"

namespace {

const qx::serve::Api &api() {
  static const qx::serve::Api a(quorvex::Database::open(QX_FUZZ_DICT_DIR));
  return a;
}

std::string_view take_line(std::string_view &rest) {
  std::size_t nl = rest.find('\n');
  std::string_view line = rest.substr(0, nl);
  rest =
      nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
  return line;
}

bool known_status(int s) {
  for (int k : {200, 304, 400, 404, 405, 413, 414, 431, 500})
    if (s == k) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  api();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  if (size == 0) return 0;
  static const char *const methods[] = {"GET", "HEAD", "POST", "PUT"};
  qx::serve::Request r;
  r.method = methods[data[0] % 4];
  std::string_view rest(reinterpret_cast<const char *>(data + 1), size - 1);
  r.target = take_line(rest);
  r.if_none_match = take_line(rest);
  r.body = rest;
  qx::serve::Response res = api().handle(r);
  if (!known_status(res.status)) std::abort();
  bool json = res.content_type == "application/json";
  if (res.status == 304 ? !res.body.empty()
                        : json && !qx::serve::valid_json(res.body))
    std::abort();
  return 0;
}
