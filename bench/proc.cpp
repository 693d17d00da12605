// qxbench-proc: times whole processes. Each case is a name, a file for the
// standard input and a command; the cases run in turn, round after round,
// so that all of them see the same machine state, and the median, minimum
// and peak resident memory of each are printed as tab-separated lines.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Parses the cases into a vector, then runs each as a child process and keeps its figures in its
// own Case. Timed and untimed rounds go through the same run_once, and only the timed ones leave a
// sample. Results are printed after the last round, so a case that cannot be run ends the program
// with status 1 and no result lines.
constexpr const char *kUsage =
    "usage: qxbench-proc [--runs N] [--warmup W] CASE...\n"
    "CASE: NAME INPUT [VAR=VALUE...] PROGRAM [ARG...] ';'\n"
    "Runs every case N times (default 50, after W = 3 untimed runs), one\n"
    "run of each case per round, with INPUT as standard input (- for none)\n"
    "and standard output discarded; leading VAR=VALUE words are set in the\n"
    "program's environment. Prints one line per case:\n"
    "NAME<TAB>median_us<TAB>min_us<TAB>max_rss_kb<TAB>exit_status\n";

struct Case {
  std::string name;
  std::string input;
  std::vector<std::string> env;  // VAR=VALUE settings for the program
  std::vector<std::string> argv;
  std::vector<double> times_us;
  long max_rss_kb = 0;
  int status = 0;
};

double now_us() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1e6 + ts.tv_nsec / 1e3;
}

// Runs one case once; false when the program could not be started or was
// killed by a signal.
bool run_once(Case &c, bool timed) {
  // execvp needs a null-terminated array of pointers. These point into c.argv, which must stay
  // unchanged until the child has called exec. The array is built before the clock starts.
  std::vector<char *> args;
  for (std::string &a : c.argv) args.push_back(a.data());
  args.push_back(nullptr);
  double start = now_us();
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    int in = open(c.input == "-" ? "/dev/null" : c.input.c_str(), O_RDONLY);
    int out = open("/dev/null", O_WRONLY);
    // _exit leaves without flushing stdio buffers copied from the parent. 127 marks a failed start
    // for the check after wait4, so a program that itself exits with 127 counts as not started
    // too.
    if (in < 0 || out < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    // putenv keeps the pointer, not a copy; the strings live in the child's memory until exec.
    // Being set before execvp, a PATH setting also affects where the program is looked up.
    for (std::string &setting : c.env) putenv(setting.data());
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // wait4 reports the usage of this child, where getrusage with RUSAGE_CHILDREN would give the
  // peak over all children waited for so far.
  if (wait4(pid, &status, 0, &usage) < 0) return false;
  double elapsed = now_us() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 127) return false;
  // Overwritten on each run, so the last round's status is the one printed.
  c.status = WEXITSTATUS(status);
  if (timed) {
    c.times_us.push_back(elapsed);
    c.max_rss_kb = std::max(c.max_rss_kb, usage.ru_maxrss);
  }
  return true;
}

// Takes a copy, so sorting leaves the caller's samples in run order. The vector must not be empty,
// which main ensures by refusing runs below 1. For 1, 2, 4, 9 the result is (2 + 4) / 2 = 3.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char **argv) {
  int runs = 50, warmup = 3;
  std::vector<Case> cases;
  int i = 1;
  for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (i + 1 >= argc) break;
    if (std::strcmp(argv[i], "--runs") == 0)
      runs = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--warmup") == 0)
      warmup = std::atoi(argv[++i]);
    else
      break;
  }
  while (i < argc) {
    Case c;
    // A case needs at least three words from here: name, input and one more.
    if (i + 2 >= argc) {
      std::fprintf(stderr, "qxbench-proc: incomplete case\n%s", kUsage);
      return 2;
    }
    c.name = argv[i++];
    c.input = argv[i++];
    // Only words before the program are settings: in A=1 prog B=2, A=1 goes to the environment and
    // B=2 stays an argument.
    while (i < argc && std::strcmp(argv[i], ";") != 0 && c.argv.empty() &&
           std::strchr(argv[i], '=') != nullptr && argv[i][0] != '=')
      c.env.push_back(argv[i++]);
    while (i < argc && std::strcmp(argv[i], ";") != 0)
      c.argv.push_back(argv[i++]);
    ++i;  // the ';'
    if (c.argv.empty()) {
      std::fprintf(stderr, "qxbench-proc: case %s has no command\n%s",
                   c.name.c_str(), kUsage);
      return 2;
    }
    cases.push_back(std::move(c));
  }
  if (cases.empty() || runs < 1) {
    std::fprintf(stderr, "qxbench-proc: nothing to run\n%s", kUsage);
    return 2;
  }
  // With the defaults, rounds 0 to 2 are untimed and rounds 3 to 52 are timed.
  for (int r = 0; r < warmup + runs; ++r)
    for (Case &c : cases)
      if (!run_once(c, r >= warmup)) {
        std::fprintf(stderr, "qxbench-proc: %s: cannot run %s\n",
                     c.name.c_str(), c.argv[0].c_str());
        return 1;
      }
  for (const Case &c : cases)
    std::printf("%s\t%.1f\t%.1f\t%ld\t%d\n", c.name.c_str(), median(c.times_us),
                *std::min_element(c.times_us.begin(), c.times_us.end()),
                c.max_rss_kb, c.status);
  return 0;
}
