// The request handler: limits, routing, parameters, error objects and
// cache validators. The endpoints' bodies are in endpoints.cpp; the
// protocol is documented in docs/http-api.md.
#include "api.h"

#include <cstdio>

#include "assets.h"
#include "endpoints.h"
#include "json.h"
#include "suggest.h"

namespace qx::serve {

// Turns an HTTP request into a response without touching a socket. Api::handle checks the size
// limits, splits the target, then routes by path to an endpoint or an embedded page asset.
// Endpoints read their query values through Params, whose checks throw ApiError; handle catches
// that and other exceptions and answers with an object from error_response. A 200 answer to GET or
// HEAD then gets an entity tag and a cache policy, and becomes a 304 when the client names the
// same tag.
std::string_view status_text(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 304:
      return "Not Modified";
    case 400:
      return "Bad Request";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 413:
      return "Payload Too Large";
    case 414:
      return "URI Too Long";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    case 503:
      return "Service Unavailable";
  }
  return "Error";
}

Response error_response(int status, std::string_view code,
                        std::string_view message) {
  Response r;
  r.status = status;
  Json j;
  j.begin_object().key("error").begin_object();
  j.field("status", status).field("code", code).field("message", message);
  j.end_object().end_object();
  r.body = j.take();
  // Keeps caches from storing an error, which may not hold for the next request.
  r.cache_control = "no-store";
  return r;
}

std::optional<std::string> Params::get(std::string_view name) const {
  for (const auto &[k, v] : target.params) {
    // The first entry of this name decides: if it is too long or not UTF-8 the request fails, and
    // a later duplicate is not tried.
    if (k != name) continue;
    if (v.size() > max_param)
      throw ApiError(400, "bad_request",
                     "parameter " + std::string(name) + " is too long");
    if (!valid_utf8(v))
      throw ApiError(400, "bad_request",
                     "parameter " + std::string(name) + " is not UTF-8");
    return v;
  }
  return std::nullopt;
}

std::string Params::need(std::string_view name) const {
  auto v = get(name);
  // An empty value counts as missing, so "q=" fails just as leaving q out does.
  if (!v || v->empty())
    throw ApiError(400, "bad_request",
                   "missing parameter " + std::string(name));
  return *v;
}

long Params::number(std::string_view name, long low, long high,
                    long fallback) const {
  auto v = get(name);
  // The fallback skips the range check, so a caller may pass a value outside low..high to mark
  // absence. A parameter that is present but empty gets the error below instead.
  if (!v) return fallback;
  long n = 0;
  // Eighteen digits stay below 10^18, so n cannot overflow a 64-bit long. Signs and blanks fail
  // the digit test; "007" gives 7, and with a range of 1 to 50 "51" is read, then refused.
  bool ok = !v->empty() && v->size() <= 18;
  for (char c : *v) {
    if (c < '0' || c > '9') ok = false;
    if (ok) n = n * 10 + (c - '0');
  }
  if (!ok || n < low || n > high)
    throw ApiError(400, "bad_request",
                   "parameter " + std::string(name) +
                       " must be a number from " + std::to_string(low) +
                       " to " + std::to_string(high));
  return n;
}

quorvex::Pos Params::pos(std::string_view name) const {
  std::string v = need(name);
  auto p = quorvex::parse_pos(v);
  if (!p)
    throw ApiError(400, "bad_request",
                   "parameter " + std::string(name) +
                       " must be a part of speech (noun verb adj adv)");
  return *p;
}

namespace {

// FNV-1a, 64 bits: a strong validator of a body that never changes while
// the server runs (the database is opened read-only).
std::string etag_of(std::string_view body) {
  std::uint64_t h = 1469598103934665603ull;
  // Reading bytes as unsigned keeps one of 0x80 or above from being sign-extended into the high
  // bits of h.
  for (unsigned char c : body) {
    h ^= c;
    h *= 1099511628211ull;
  }
  // Two quotes, 16 zero-padded hex digits and the ending null take 19 of the 24 bytes.
  char buf[24];
  std::snprintf(buf, sizeof buf, "\"%016llx\"",
                static_cast<unsigned long long>(h));
  return buf;
}

// Whether an If-None-Match header names tag ("*" or a list of tags).
bool matches(std::string_view header, std::string_view tag) {
  if (header == "*") return true;
  while (!header.empty()) {
    std::size_t comma = header.find(',');
    std::string_view item = header.substr(0, comma);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    // Dropping the weak prefix lets W/"x" match "x", the weak comparison HTTP prescribes for this
    // header.
    if (item.substr(0, 2) == "W/") item.remove_prefix(2);
    if (item == tag) return true;
    if (comma == std::string_view::npos) break;
    header.remove_prefix(comma + 1);
  }
  return false;
}

Response method_not_allowed(std::string_view allow) {
  Response r = error_response(405, "method_not_allowed",
                              "this resource allows " + std::string(allow));
  r.allow = allow;
  return r;
}

}  // namespace

Api::Api(quorvex::Database db, Limits limits)
    : db_(std::move(db)), limits_(limits), words_(std::make_unique<Words>()) {}

// Defined here and not in api.h, where Words is only declared: unique_ptr needs the complete type
// to delete it.
Api::~Api() = default;

Response Api::handle(const Request &request) const {
  if (request.target.size() > limits_.max_target)
    return error_response(414, "uri_too_long",
                          "the request target is too long");
  if (request.header_bytes > limits_.max_headers)
    return error_response(431, "headers_too_large",
                          "the request headers are too large");
  if (request.body.size() > limits_.max_body)
    return error_response(413, "too_large", "the request body is too large");

  Target target;
  if (!parse_target(request.target, target))
    return error_response(400, "bad_request",
                          "the request target is not a valid path and query");
  bool get = request.method == "GET" || request.method == "HEAD";
  Response r;
  try {
    Params params{target, limits_.max_param};
    Context cx{db_, *words_, params, request.body};
    const std::string &path = target.path;
    if (path.rfind("/api/", 0) == 0) {
      std::string_view name = std::string_view(path).substr(5);
      if (name == "lemmatize") {
        if (request.method != "POST") return method_not_allowed("POST");
        r = lemmatize(cx);
        r.cache_control = "no-store";
        return r;
      }
      auto endpoint = find_endpoint(name);
      // An unknown name is a 404 whatever the method; the method is judged only once the resource
      // is known to exist.
      if (!endpoint)
        return error_response(404, "not_found", "no such API endpoint");
      if (!get) return method_not_allowed("GET, HEAD");
      r = endpoint(cx);
    } else {
      const Asset *asset = find_asset(path);
      if (!asset) return error_response(404, "not_found", "no such page");
      if (!get) return method_not_allowed("GET, HEAD");
      r.content_type = asset->content_type;
      r.body = asset->data;
    }
  } catch (const ApiError &e) {
    // ApiError is itself a std::exception, so this handler must precede the general one, or its
    // status and code would be lost in a 500.
    return error_response(e.status, e.code, e.what());
  } catch (const quorvex::DatabaseError &e) {
    return error_response(500, "database_error", e.what());
  } catch (const std::invalid_argument &e) {
    return error_response(400, "bad_request", e.what());
  } catch (const std::exception &e) {
    return error_response(500, "internal_error", e.what());
  }
  if (r.status != 200) return r;
  r.etag = etag_of(r.body);
  // Pages are revalidated on every load so that a new build is seen; the
  // data answers may be kept for an hour.
  r.cache_control = r.content_type.rfind("application/json", 0) == 0
                        ? "public, max-age=3600"
                        : "no-cache";
  // The tag depends on the whole body, so the body is built even when it is then dropped. The 304
  // keeps the tag and cache policy.
  if (!request.if_none_match.empty() &&
      matches(request.if_none_match, r.etag)) {
    r.status = 304;
    r.body.clear();
  }
  return r;
}

}  // namespace qx::serve
