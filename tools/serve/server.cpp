// `qx serve`: options, the database, the HTTP server and its limits, the
// bridge from httplib's requests to the handler, graceful shutdown.
#include <httplib.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "api.h"
#include "endpoints.h"
#include "queue.h"
#include "quorvex/quorvex.hpp"
#include "serve.h"

namespace qx::serve {
namespace {

// Turns command-line options into a running HTTP service over one open database and returns an
// exit status. Control runs in run: options are parsed, the database opened, the stop signals
// blocked, the server set up and bound, and then the calling thread serves until a watcher thread
// stops it. Each routed request passes through answer, which copies it into a Request for
// Api::handle and the Response back into httplib's object. The signals must be blocked before any
// thread starts, since threads inherit the mask, and g_done tells the watcher that serving has
// ended.
constexpr const char *kProgram = "qx-serve";
constexpr const char *kUsage =
    "usage: qx serve [--db DIR] [--bind ADDR] [--port N] [--threads N] "
    "[--cors ORIGIN]\n";
constexpr const char *kHelp =
    "Serves the database as a JSON API (docs/http-api.md) and the lexicon\n"
    "browser page on http://ADDR:PORT/.\n"
    "\n"
    "  --db DIR        the database directory (default: the bundled one)\n"
    "  --bind ADDR     the address to listen on (default 127.0.0.1)\n"
    "  --port N        the port (default 8080; 0 picks a free one)\n"
    "  --threads N     worker threads (default: the number of cores)\n"
    "  --queue N       connections waiting for a worker before 503 (256)\n"
    "  --cors ORIGIN   allow this origin to read the API from a page\n"
    "  --help, --version\n"
    "\n"
    "Prints \"listening on URL\" when ready; SIGINT or SIGTERM stops it after\n"
    "the requests in progress.\n";

// An empty db selects the bundled database, and threads stays 0 until run picks a count. The
// numbers are long because parse_number writes through a long reference.
struct Config {
  std::string db, bind = "127.0.0.1", cors;
  long port = 8080, threads = 0, queue = 256;
};

// The whole string has to be a decimal number within low..high: "80x" fails because p stops before
// end, and "" and "+80" fail in from_chars. A number out of range is still stored in out, so
// callers must go by the result.
bool parse_number(const char *s, long low, long high, long &out) {
  const char *end = s + std::strlen(s);
  auto [p, ec] = std::from_chars(s, end, out);
  return ec == std::errc() && p == end && p != s && out >= low && out <= high;
}

// 0 to go on, else the exit status.
int parse_args(int argc, char **argv, Config &c) {
  for (int i = 0; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      std::fputs(kHelp, stdout);
      // Negative means finished without an error; run turns it into exit status 0, while 0 here
      // would start the server.
      return -1;
    }
    if (a == "--version") {
      std::printf("qx serve %.*s\n",
                  static_cast<int>(quorvex::version().size()),
                  quorvex::version().data());
      return -1;
    }
    auto needs_value = a == "--db" || a == "--bind" || a == "--port" ||
                       a == "--threads" || a == "--cors" || a == "--queue";
    if (!needs_value) {
      std::fprintf(stderr, "%s: unknown option %s\n%s", kProgram, argv[i],
                   kUsage);
      return 2;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "%s: %s needs a value\n%s", kProgram, argv[i],
                   kUsage);
      return 2;
    }
    // The next word is taken as the value whatever it looks like, and the extra increment keeps
    // the loop from reading it as an option.
    const char *v = argv[++i];
    bool ok = true;
    if (a == "--db") c.db = v;
    if (a == "--bind") c.bind = v;
    if (a == "--cors") c.cors = v;
    if (a == "--port") ok = parse_number(v, 0, 65535, c.port);
    // 0 is refused here, so a zero count in run can only mean that the option was not given.
    if (a == "--threads") ok = parse_number(v, 1, 1024, c.threads);
    if (a == "--queue") ok = parse_number(v, 0, 100000, c.queue);
    if (!ok) {
      std::fprintf(stderr, "%s: bad value for %s: %s\n%s", kProgram, a.data(),
                   v, kUsage);
      return 2;
    }
  }
  return 0;
}

// Counts name, value and 4 bytes more for each header: "Host" with "abc" adds 4 + 3 + 4 = 11.
std::size_t header_bytes(const httplib::Request &req) {
  std::size_t n = 0;
  for (const auto &[k, v] : req.headers) n += k.size() + v.size() + 4;
  return n;
}

void answer(const Api &api, const std::string &cors,
            const httplib::Request &req, httplib::Response &res) {
  Response r;
  // An overloaded connection gets a fixed answer without reaching Api::handle, and Connection:
  // close keeps the client from reusing it.
  if (overloaded_connection()) {
    r.status = 503;
    r.body =
        "{\"error\":{\"status\":503,\"code\":\"overloaded\",\"message\":"
        "\"the server is busy; try again\"}}";
    r.cache_control = "no-store";
    res.set_header("Retry-After", "1");
    res.set_header("Connection", "close");
  } else {
    Request in;
    in.method = req.method;
    in.target = req.target;
    in.body = req.body;
    in.if_none_match = req.get_header_value("If-None-Match");
    in.header_bytes = header_bytes(req);
    r = api.handle(in);
  }
  // Both branches meet here, so the 503 carries the same security and CORS headers as an ordinary
  // answer.
  res.status = r.status;
  if (!r.etag.empty()) res.set_header("ETag", r.etag);
  if (!r.cache_control.empty())
    res.set_header("Cache-Control", r.cache_control);
  if (!r.allow.empty()) res.set_header("Allow", r.allow);
  res.set_header("X-Content-Type-Options", "nosniff");
  // The page loads nothing from elsewhere and runs no inline script.
  res.set_header("Content-Security-Policy",
                 "default-src 'self'; frame-ancestors 'none'");
  if (!cors.empty()) {
    res.set_header("Access-Control-Allow-Origin", cors);
    res.set_header("Vary", "Origin");
  }
  // A 304 has no body in HTTP, so set_content is skipped and no Content-Type is set either.
  if (r.status == 304)
    res.body.clear();
  else
    res.set_content(std::move(r.body), r.content_type.c_str());
}

std::atomic<bool> g_done{false};

// The HTTP library listens with a backlog of 5, which drops the connection
// attempts of a burst of clients (they retry a second later); a second
// listen() on the bound socket raises it.
class Server : public httplib::Server {
 public:
  // svr_sock_ is a protected member of httplib's class, hence the subclass. It holds a socket only
  // after a successful bind, so call this after binding.
  void raise_backlog(int backlog) { ::listen(svr_sock_, backlog); }
};
constexpr int kBacklog = 1024;

}  // namespace

int run(int argc, char **argv) {
  Config c;
  if (int rc = parse_args(argc, argv, c)) return rc < 0 ? 0 : rc;
  // Uses the core count held within 2..64: 8 cores give 8 workers, 128 give 64, and an unknown
  // count, reported as 0, gives 2.
  if (c.threads == 0)
    c.threads =
        std::max(2u, std::min(64u, std::thread::hardware_concurrency()));

  // Optional, so that the database can be opened inside the try block and still outlive it; api
  // and the server are declared later and so destroyed first.
  std::optional<quorvex::Database> db;
  try {
    quorvex::Options options;
    options.max_result_bytes = std::size_t{4} << 20;
    db = c.db.empty() ? quorvex::Database::open(options)
                      : quorvex::Database::open(c.db, options);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s: %s\n", kProgram, e.what());
    return 1;
  }
  Api api(*db);

  // SIGINT and SIGTERM go to the watcher thread below, none to a worker.
  // A shell starts background jobs with SIGINT ignored, and an ignored
  // signal is discarded rather than waited for: both get a handler (which
  // never runs, the signals being blocked) until the server is done.
  struct sigaction catcher {
  }, old_int{}, old_term{};
  catcher.sa_handler = [](int) {};
  sigemptyset(&catcher.sa_mask);
  sigaction(SIGINT, &catcher, &old_int);
  sigaction(SIGTERM, &catcher, &old_term);
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  sigset_t old_mask;
  pthread_sigmask(SIG_BLOCK, &stop_signals, &old_mask);

  Server server;
  std::size_t threads = static_cast<std::size_t>(c.threads);
  std::size_t queue = static_cast<std::size_t>(c.queue);
  // httplib calls this when it starts listening and takes ownership of the returned pool.
  server.new_task_queue = [threads, queue] {
    return new BoundedPool(threads, queue);
  };
  server.set_payload_max_length(api.limits().max_body);
  server.set_read_timeout(5, 0);
  server.set_write_timeout(5, 0);
  // In httplib a worker stays with its connection between requests, so a short idle limit frees it
  // for waiting clients.
  server.set_keep_alive_timeout(2);
  server.set_keep_alive_max_count(1000);
  server.set_tcp_nodelay(true);
  auto handler = [&api, cors = c.cors](const httplib::Request &req,
                                       httplib::Response &res) {
    answer(api, cors, req, res);
  };
  // Errors found by the HTTP layer itself (a malformed request line, a
  // header line over its limit) get an error object too.
  server.set_error_handler(httplib::Server::HandlerWithResponse(
      [](const httplib::Request &, httplib::Response &res) {
        // A body is already there when answer produced the error, and it is kept.
        if (!res.body.empty())
          return httplib::Server::HandlerResponse::Unhandled;
        std::string code = res.status == 414   ? "uri_too_long"
                           : res.status == 413 ? "too_large"
                           : res.status == 431 ? "headers_too_large"
                           : res.status >= 500 ? "internal_error"
                                               : "bad_request";
        auto r = error_response(res.status, code, status_text(res.status));
        res.set_header("Cache-Control", r.cache_control);
        res.set_content(r.body, r.content_type.c_str());
        return httplib::Server::HandlerResponse::Handled;
      }));
  server.Get(".*", handler);
  server.Post(".*", handler);
  server.Put(".*", handler);
  server.Delete(".*", handler);
  server.Patch(".*", handler);
  server.Options(".*", handler);

  int port = c.port == 0
                 ? server.bind_to_any_port(c.bind)
                 : (server.bind_to_port(c.bind, static_cast<int>(c.port))
                        ? static_cast<int>(c.port)
                        : -1);
  // The mask is restored first, while the empty handlers are still installed: a stop signal left
  // pending then lands in them instead of ending the process by its default action.
  auto restore_signals = [&] {
    pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGTERM, &old_term, nullptr);
  };
  if (port <= 0) {
    restore_signals();
    std::fprintf(stderr, "%s: cannot listen on %s port %ld\n", kProgram,
                 c.bind.c_str(), c.port);
    return 1;
  }
  server.raise_backlog(kBacklog);
  // g_done outlives a call of run; left true, it would make the watcher stop the next server at
  // once.
  g_done = false;
  std::thread watcher([&] {
    timespec tick{0, 200 * 1000 * 1000};
    // sigtimedwait returns -1 after 200 ms without a signal, so the loop sees g_done soon after
    // the server ends by itself.
    while (!g_done) {
      if (sigtimedwait(&stop_signals, nullptr, &tick) > 0) break;
    }
    server.stop();
  });
  bool v6 = c.bind.find(':') != std::string::npos;
  std::printf("listening on http://%s%s%s:%d/\n", v6 ? "[" : "", c.bind.c_str(),
              v6 ? "]" : "", port);
  // Standard output to a pipe is buffered, and a parent process waiting for this line would not
  // see it without the flush.
  std::fflush(stdout);
  bool ok = server.listen_after_bind();
  // Has to precede join, or the watcher would go on waiting for a signal.
  g_done = true;
  watcher.join();
  restore_signals();
  if (!ok) {
    std::fprintf(stderr, "%s: the server stopped with an error\n", kProgram);
    return 1;
  }
  return 0;
}

}  // namespace qx::serve
