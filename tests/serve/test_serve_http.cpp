// The qx-serve program over loopback sockets: request-size limits of the
// HTTP layer, CORS only when asked, slow clients, the bounded connection
// queue (503 when full), graceful shutdown on SIGTERM and SIGINT, the usage
// errors of the command line.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kServe = QX_SERVE_BIN;
const std::string kQx = QX_QX_BIN;
const std::string kDict = QX_BINARY_DIR "/dict";

// A qx-serve process on a free loopback port, ended with SIGTERM.
class Server {
 public:
  // ignore_sigint: start it as a shell starts a background job.
  explicit Server(std::vector<std::string> args, bool ignore_sigint = false) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      if (ignore_sigint) signal(SIGINT, SIG_IGN);
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      std::vector<char *> argv{const_cast<char *>(kServe.c_str())};
      args.insert(args.begin(), {"--db", kDict, "--port", "0"});
      for (auto &a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(kServe.c_str(), argv.data());
      _exit(127);
    }
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    std::size_t colon = line.rfind(':');
    if (line.rfind("listening on http://127.0.0.1:", 0) == 0 &&
        colon != std::string::npos)
      port_ = std::stoi(line.substr(colon + 1));
  }
  ~Server() {
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  int port() const { return port_; }
  // The signal, then the exit status (-1 when it did not exit normally).
  int stop(int signal = SIGTERM) {
    kill(pid_, signal);
    return wait();
  }
  // The exit status; -1 when it did not exit normally, or not within 30 s
  // (then it is killed).
  int wait() {
    int status = 0;
    for (int i = 0; i < 300 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      status = -1;
    }
    waited_ = true;
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  bool waited_ = false;
};

int connect_to(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  timeval tv{20, 0};  // no test waits on a reply longer than this
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void send_all(int fd, const std::string &bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n =
        send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

// Everything the server sends until it closes the connection.
std::string read_all(int fd) {
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = recv(fd, buf, sizeof buf, 0)) > 0) out.append(buf, n);
  return out;
}

std::string exchange(int port, const std::string &request) {
  int fd = connect_to(port);
  if (fd < 0) return "";
  send_all(fd, request);
  std::string reply = read_all(fd);
  close(fd);
  return reply;
}

std::string get(const std::string &target, const std::string &headers = "") {
  return "GET " + target + " HTTP/1.1\r\nHost: t\r\n" + headers +
         "Connection: close\r\n\r\n";
}

std::string status_line(const std::string &reply) {
  return reply.substr(0, reply.find("\r\n"));
}

TEST(ServeHttp, LimitsAndErrorsOfTheHttpLayer) {
  Server server({"--threads", "2"});
  ASSERT_GT(server.port(), 0);
  std::string many;
  for (int i = 0; i < 30; ++i)
    many += "X-" + std::to_string(i) + ": " + std::string(800, 'a') + "\r\n";
  struct Case {
    std::string request, status, holds;
  } cases[] = {
      {get("/api/word?q=dog"), "HTTP/1.1 200 OK", "\r\nETag: \""},
      {get("/api/word?q=" + std::string(9000, 'a')),
       "HTTP/1.1 414 URI Too Long", "\"code\":\"uri_too_long\""},
      {get("/api/word?q=" + std::string(5000, 'a')),
       "HTTP/1.1 414 URI Too Long", "\"code\":\"uri_too_long\""},
      // One header line over the HTTP layer's own limit is a bad request.
      {get("/api/version", "X-Long: " + std::string(9000, 'a') + "\r\n"),
       "HTTP/1.1 400 Bad Request", "\"code\":\"bad_request\""},
      {get("/api/version", many),
       "HTTP/1.1 431 Request Header Fields Too Large",
       "\"code\":\"headers_too_large\""},
      {"POST /api/lemmatize HTTP/1.1\r\nHost: t\r\nContent-Length: 100000\r\n"
       "Connection: close\r\n\r\n" +
           std::string(100000, 'a'),
       "HTTP/1.1 413 Payload Too Large", ""},
      {"POST /api/lemmatize HTTP/1.1\r\nHost: t\r\nContent-Length: 9\r\n"
       "Connection: close\r\n\r\nran dogs.",
       "HTTP/1.1 200 OK", "{\"lemma\":\"run\",\"pos\":\"verb\"}"},
      {"NONSENSE\r\n\r\n", "HTTP/1.1 400 Bad Request", ""},
      {get("/../../etc/passwd"), "HTTP/1.1 404 Not Found", "no such page"},
      {get("/api/word?q=%C0%AF"), "HTTP/1.1 400 Bad Request", "not UTF-8"},
      {get("/"), "HTTP/1.1 200 OK",
       "Content-Security-Policy: default-src 'self'"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.request.substr(0, 60));
    std::string reply = exchange(server.port(), c.request);
    EXPECT_EQ(status_line(reply), c.status);
    EXPECT_NE(reply.find(c.holds), std::string::npos) << reply.substr(0, 400);
    EXPECT_EQ(reply.find("Access-Control-Allow-Origin"), std::string::npos);
  }
  EXPECT_EQ(server.stop(), 0);
}

TEST(ServeHttp, CorsOnlyForTheOriginGiven) {
  Server server({"--cors", "http://app.test"});
  ASSERT_GT(server.port(), 0);
  std::string reply = exchange(server.port(), get("/api/version"));
  EXPECT_NE(reply.find("\r\nAccess-Control-Allow-Origin: http://app.test\r\n"),
            std::string::npos)
      << reply;
}

// A client that connects and sends nothing is cut off by the read timeout
// and holds no worker: the only worker answers the next client.
TEST(ServeHttp, SlowClientIsCutOff) {
  Server server({"--threads", "1"});
  ASSERT_GT(server.port(), 0);
  int idle = connect_to(server.port());
  ASSERT_GE(idle, 0);
  send_all(idle, "GET /api/version HTTP/1.1\r\n");  // and never the rest
  EXPECT_EQ(read_all(idle).find("200 OK"), std::string::npos);
  close(idle);
  EXPECT_EQ(status_line(exchange(server.port(), get("/api/version"))),
            "HTTP/1.1 200 OK");
}

// One worker, room for one waiting connection: a third is answered 503
// at once, and the first two are served in turn.
TEST(ServeHttp, FullQueueAnswersServiceUnavailable) {
  Server server({"--threads", "1", "--queue", "1"});
  ASSERT_GT(server.port(), 0);
  int busy = connect_to(server.port());
  send_all(busy, "GET /api/word?q=dog HTTP/1.1\r\nHost: t\r\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  int waiting = connect_to(server.port());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  std::string turned_away = exchange(server.port(), get("/api/word?q=cat"));
  EXPECT_EQ(status_line(turned_away), "HTTP/1.1 503 Service Unavailable");
  EXPECT_NE(turned_away.find("\"code\":\"overloaded\""), std::string::npos);
  EXPECT_NE(turned_away.find("Retry-After: 1"), std::string::npos);

  send_all(busy, "Connection: close\r\n\r\n");
  EXPECT_EQ(status_line(read_all(busy)), "HTTP/1.1 200 OK");
  send_all(waiting, get("/api/word?q=cat"));
  EXPECT_EQ(status_line(read_all(waiting)), "HTTP/1.1 200 OK");
  close(busy);
  close(waiting);
}

// SIGTERM while a request is half sent: the request is still answered,
// then the program exits 0 and accepts no more connections.
TEST(ServeHttp, SigtermLetsTheRequestInProgressFinish) {
  Server server({});
  ASSERT_GT(server.port(), 0);
  int fd = connect_to(server.port());
  send_all(fd, "GET /api/word?q=dog HTTP/1.1\r\nHost: t\r\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::thread stopper([&] { EXPECT_EQ(server.stop(), 0); });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  send_all(fd, "Connection: close\r\n\r\n");
  std::string reply = read_all(fd);
  close(fd);
  stopper.join();
  EXPECT_EQ(status_line(reply), "HTTP/1.1 200 OK");
  EXPECT_NE(reply.find("\"lemmas\":[\"dog\"]"), std::string::npos);
  EXPECT_LT(connect_to(server.port()), 0);
}

TEST(ServeHttp, SigintStopsItEvenWhenStartedIgnoringIt) {
  Server server({}, true);
  ASSERT_GT(server.port(), 0);
  EXPECT_EQ(status_line(exchange(server.port(), get("/api/version"))),
            "HTTP/1.1 200 OK");
  EXPECT_EQ(server.stop(SIGINT), 0);
}

TEST(ServeHttp, CommandLine) {
  struct Case {
    std::string args;
    int status;
    const char *holds;  // in standard output and error together
  } cases[] = {
      {"--help", 0, "usage: qx serve [--db DIR] [--bind ADDR] [--port N]"},
      {"--version", 0, "qx serve "},
      {"--frobnicate", 2, "qx-serve: unknown option --frobnicate"},
      {"--port", 2, "qx-serve: --port needs a value"},
      {"--port 70000", 2, "qx-serve: bad value for --port: 70000"},
      {"--threads 0", 2, "qx-serve: bad value for --threads: 0"},
      {"--db /nonexistent/dict --port 0", 1, "qx-serve: "},
      {"--db " + kDict + " --bind 256.1.1.1 --port 0", 1,
       "qx-serve: cannot listen on 256.1.1.1"},
  };
  // The program itself, and `qx serve`, which runs it.
  for (const std::string &program : {kServe, kQx + " serve"})
    for (const Case &c : cases) {
      SCOPED_TRACE(program + " " + c.args);
      std::string cmd = program + " " + c.args + " 2>&1";
      FILE *p = popen(cmd.c_str(), "r");
      ASSERT_NE(p, nullptr);
      std::string out;
      char buf[512];
      while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
      int status = pclose(p);
      EXPECT_EQ(WEXITSTATUS(status), c.status);
      EXPECT_NE(out.find(c.holds), std::string::npos) << out;
    }
}

}  // namespace
