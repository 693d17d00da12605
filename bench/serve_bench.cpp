// serve_bench: requests per second and p50/p99 latency of word look-ups
// over qx serve, on loopback, at 1, 8 and 64 concurrent keep-alive
// connections. Starts the server itself (--port 0), draws the words from
// the database's noun index, sends a bounded number of requests per level.
//   serve_bench --serve PATH/qx-serve [--db DIR] [--requests N] [--threads N]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "quorvex/quorvex.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// Measures a server that it starts as a child process and stops at the end. The parent learns the
// port from the first line the child writes to a pipe, then calls run_level for a warm-up and once
// per concurrency level. In a level each thread owns one Client, and the threads share a single
// atomic counter that hands out request numbers. Their latencies are merged only after all threads
// have joined. The server's own exit status decides the status of this program.
struct Options {
  std::string serve, db;
  long requests = 20000;  // per concurrency level
  std::string threads;    // passed on to the server when set
};

int connect_to(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  // Sends small requests at once instead of letting Nagle's algorithm hold them back, which would
  // distort the latencies.
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // After 30 seconds without data recv fails, so a silent server costs a failed attempt rather
  // than a hang.
  timeval tv{30, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// One keep-alive connection that reconnects when the server closes it.
class Client {
 public:
  explicit Client(int port) : port_(port) {}
  ~Client() {
    if (fd_ >= 0) close(fd_);
  }
  // Sends one request and reads the whole answer; its status, or -1.
  int get(const std::string &target) {
    // The first attempt may meet a kept connection that the server has closed meanwhile; the
    // second then uses a new one. The caller's latency covers both.
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (fd_ < 0) fd_ = connect_to(port_);
      if (fd_ < 0) return -1;
      std::string req = "GET " + target + " HTTP/1.1\r\nHost: b\r\n\r\n";
      // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
      // SIGPIPE that would end the benchmark. A partial send counts as a failure.
      if (send(fd_, req.data(), req.size(), MSG_NOSIGNAL) ==
          static_cast<ssize_t>(req.size())) {
        int status = read_answer();
        if (status > 0) return status;
      }
      close(fd_);
      fd_ = -1;
      // Leftover bytes of the dropped connection would otherwise be taken for the start of the
      // next answer.
      buf_.clear();
    }
    return -1;
  }

 private:
  int read_answer() {
    std::size_t end;
    while ((end = buf_.find("\r\n\r\n")) == std::string::npos)
      if (!fill()) return -1;
    std::string head = buf_.substr(0, end);
    // The status follows the 9 characters of "HTTP/1.1 ", so "HTTP/1.1 200 OK" gives 200.
    int status = std::atoi(head.c_str() + 9);
    // An answer without this header is taken to have no body.
    std::size_t length = 0;
    if (auto at = head.find("Content-Length: "); at != std::string::npos)
      length = std::strtoul(head.c_str() + at + 16, nullptr, 10);
    // The 4 is the blank line's "\r\n\r\n": a head of 100 bytes with a body of 50 needs 154 bytes
    // in the buffer.
    while (buf_.size() < end + 4 + length)
      if (!fill()) return -1;
    buf_.erase(0, end + 4 + length);
    // Closing now lets the next get() connect afresh instead of losing its first attempt on a
    // dying connection.
    if (head.find("Connection: close") != std::string::npos) {
      close(fd_);
      fd_ = -1;
      buf_.clear();
    }
    return status;
  }
  // False on an orderly close, an error or the receive timeout alike.
  bool fill() {
    char tmp[16384];
    ssize_t n = recv(fd_, tmp, sizeof tmp, 0);
    if (n <= 0) return false;
    buf_.append(tmp, static_cast<std::size_t>(n));
    return true;
  }
  int port_;
  int fd_ = -1;
  std::string buf_;
};

// ok and failed add up to the requests asked for; seconds is the wall time of the whole level,
// including starting and joining the threads.
struct Level {
  int connections;
  double seconds = 0, p50_ms = 0, p99_ms = 0;
  long ok = 0, failed = 0;
};

Level run_level(int port, int connections, long requests,
                const std::vector<std::string> &targets) {
  Level level{connections};
  std::atomic<long> next{0};
  // Each thread writes only to its own index, so these vectors need no lock; they are read after
  // the joins.
  std::vector<std::vector<double>> latencies(connections);
  std::vector<long> ok(connections), failed(connections);
  auto start = Clock::now();
  std::vector<std::thread> threads;
  for (int c = 0; c < connections; ++c)
    threads.emplace_back([&, c] {
      Client client(port);
      // The increment gives every thread a different number. Each thread overshoots once before it
      // stops, so with 8 connections and 2000 requests the counter ends at 2008.
      for (long i; (i = next++) < requests;) {
        auto t0 = Clock::now();
        int status = client.get(targets[i % targets.size()]);
        auto t1 = Clock::now();
        (status == 200 ? ok : failed)[c]++;
        // Failed requests are recorded as well, so timeouts show in the percentiles. A thread's
        // first sample includes connecting.
        latencies[c].push_back(
            std::chrono::duration<double, std::milli>(t1 - t0).count());
      }
    });
  for (auto &t : threads) t.join();
  level.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::vector<double> all;
  for (int c = 0; c < connections; ++c) {
    all.insert(all.end(), latencies[c].begin(), latencies[c].end());
    level.ok += ok[c];
    level.failed += failed[c];
  }
  std::sort(all.begin(), all.end());
  if (!all.empty()) {
    // Of 20000 sorted samples these are the ones at index 10000 and 19800.
    level.p50_ms = all[all.size() / 2];
    level.p99_ms = all[std::min(all.size() - 1, all.size() * 99 / 100)];
  }
  return level;
}

}  // namespace

int main(int argc, char **argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) {
      std::fprintf(stderr, "serve_bench: %s needs a value\n", argv[i]);
      return 2;
    }
    if (a == "--serve")
      o.serve = argv[++i];
    else if (a == "--db")
      o.db = argv[++i];
    else if (a == "--requests")
      o.requests = std::atol(argv[++i]);
    else if (a == "--threads")
      o.threads = argv[++i];
    else {
      std::fprintf(stderr, "serve_bench: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  if (o.serve.empty() || o.requests < 1) {
    std::fprintf(stderr,
                 "usage: serve_bench --serve QX_SERVE [--db DIR] "
                 "[--requests N] [--threads N]\n");
    return 2;
  }
  quorvex::Database db =
      o.db.empty() ? quorvex::Database::open() : quorvex::Database::open(o.db);
  std::vector<std::string> targets;
  db.for_each_word(quorvex::Pos::noun, [&](std::string_view w) {
    std::string t = "/api/word?q=";
    for (char c : w) t += c == '_' ? '+' : c;
    // Words with characters that mean something in a URL are left out, since nothing here
    // percent-encodes them. An underscore becomes '+', a blank in a query string.
    if (w.find_first_of("%&#?+/ ") == std::string_view::npos)
      targets.push_back(t);
    return true;
  });
  // A fixed shuffle, so that runs compare.
  for (std::size_t i = targets.size(); i > 1; --i)
    std::swap(targets[i - 1], targets[(i * 2654435761u) % i]);

  int out[2];
  if (pipe(out) != 0) return 1;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    std::vector<std::string> args = {o.serve, "--port", "0"};
    if (!o.db.empty()) args.insert(args.end(), {"--db", o.db});
    if (!o.threads.empty()) args.insert(args.end(), {"--threads", o.threads});
    std::vector<char *> argv2;
    for (auto &a : args) argv2.push_back(a.data());
    argv2.push_back(nullptr);
    // execv does not search PATH, so --serve must name the file itself.
    execv(o.serve.c_str(), argv2.data());
    _exit(127);
  }
  // With the parent's write end open, the read loop below would never see end of file if the child
  // died without printing a line.
  close(out[1]);
  std::string line;
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
  // The port follows the last colon: "listening on HOST:4321" gives 4321.
  std::size_t colon = line.rfind(':');
  if (line.rfind("listening on ", 0) != 0 || colon == std::string::npos) {
    std::fprintf(stderr, "serve_bench: the server did not start\n");
    return 1;
  }
  int port = std::atoi(line.c_str() + colon + 1);

  run_level(port, 8, 2000, targets);  // warm-up: files and caches
  std::printf(
      "| connections | requests | ok | failed | requests/s | p50 ms | "
      "p99 ms |\n|---|---|---|---|---|---|---|\n");
  for (int connections : {1, 8, 64}) {
    Level l = run_level(port, connections, o.requests, targets);
    std::printf("| %d | %ld | %ld | %ld | %.0f | %.3f | %.3f |\n", connections,
                o.requests, l.ok, l.failed, l.ok / l.seconds, l.p50_ms,
                l.p99_ms);
    std::fflush(stdout);
  }
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  // A server ended by a signal, or exiting with another status, gives 1. Failed requests show only
  // in the table.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
