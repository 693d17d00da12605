// qx lemmatize: running text on standard input, one token per line on
// standard output (token, lemma, part of speech; JSON Lines with --json),
// read and written piece by piece so that memory stays flat. Progress on
// standard error when it is a terminal (docs/qx.md).
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>

#include "commands.h"
#include "json_writer.h"
#include "quorvex/quorvex.hpp"
#include "run.h"

namespace qxtool {
namespace {

// Turns a stream of text into token lines. The argument loop settles the output form and the
// database, then blocks of up to 64 KiB go from in to the lemmatizer, whose callback formats and
// writes each token as it is found. The callback and the read loop share the token and byte
// counters, from which the meter draws its line. Tokens already written stay written when a later
// step fails, so the exit status alone tells whether the run was complete.
const char *kHelp =
    "usage: qx lemmatize [--json] [--quiet] [--db DIR] < TEXT\n"
    "Reads text on standard input and writes one token per line: the token,\n"
    "then each lemma and its part of speech, separated by tabs (\"-\" for a\n"
    "token without a lemma). Collocations (ice cream, look up) are one\n"
    "token. --json writes one JSON object per token and line.\n";

// Progress on err: bytes read, tokens written, time; at most 10 times a
// second, erased at the end.
class Meter {
 public:
  Meter(FILE *err, bool on) : err_(err), on_(on), start_(Clock::now()) {}
  // Erases only a line that was drawn, so a run without progress puts no control codes on err.
  ~Meter() {
    if (shown_) std::fputs("\r\033[K", err_);
  }
  void update(unsigned long long bytes, unsigned long long tokens) {
    if (!on_) return;
    const auto now = Clock::now();
    // The first call draws at once, later ones 100 ms or more after the last drawing: calls at 0,
    // 40, 90 and 130 ms draw at 0 and 130.
    if (shown_ && now - drawn_ < std::chrono::milliseconds(100)) return;
    drawn_ = now;
    shown_ = true;
    const double secs = std::chrono::duration<double>(now - start_).count();
    std::fprintf(err_,
                 "\r\033[Kqx lemmatize: %llu tokens, %.1f MB read, %.1f s",
                 tokens, static_cast<double>(bytes) / 1e6, secs);
    std::fflush(err_);
  }

 private:
  using Clock = std::chrono::steady_clock;
  FILE *err_;
  bool on_;
  bool shown_ = false;
  Clock::time_point start_, drawn_;
};

}  // namespace

int lemmatize_command(std::span<char *const> args, FILE *in, FILE *out,
                      FILE *err) {
  bool json = false, quiet = false;
  std::string db_dir;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    if (a == "--help" || a == "-h") return std::fputs(kHelp, out), kFound;
    if (a == "--json") {
      json = true;
    } else if (a == "--quiet" || a == "-q") {
      quiet = true;
    } else if (a == "--db" && i + 1 < args.size()) {
      // ++i takes the directory out of the loop. A --db in last place has no value and ends in the
      // unknown-argument message.
      db_dir = args[++i];
    } else if (a.starts_with("--db=")) {
      db_dir = a.substr(5);
    } else {
      std::fprintf(
          err,
          "qx lemmatize: unknown argument '%s'; see 'qx lemmatize --help'\n",
          args[i]);
      return kBadUsage;
    }
  }
  // Optional, so that the database can be opened inside the try and still outlive it for lem.
  std::optional<quorvex::Database> db;
  try {
    db = db_dir.empty() ? quorvex::Database::open()
                        : quorvex::Database::open(db_dir);
  } catch (const quorvex::DatabaseError &e) {
    std::fprintf(err, "qx lemmatize: %s\n", e.what());
    return kNoDatabase;
  }
  unsigned long long tokens = 0, bytes = 0;
  Meter meter(err, !quiet && isatty(fileno(err)));
  // Declared before lem, whose callback holds references to it and to the counters.
  std::string line;
  quorvex::TextLemmatizer lem(*db, [&](const quorvex::LemmaToken &t) {
    ++tokens;
    if (json) {
      JsonWriter j;
      j.begin_object()
          .key("token")
          .value(t.text)
          .key("offset")
          .value(static_cast<long>(t.offset))
          .key("lemmas")
          .begin_array();
      for (const auto &[lemma, pos] : t.lemmas)
        j.begin_object()
            .key("lemma")
            .value(lemma)
            .key("pos")
            .value(quorvex::pos_name(pos))
            .end_object();
      j.end_array().end_object();
      std::fprintf(out, "%s\n", j.text().c_str());
      return;
    }
    line = t.text;
    // A tab or line break inside a token would split its column or row, so each becomes a blank.
    for (char &c : line)
      if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    if (t.lemmas.empty()) line += "\t-\t-";
    for (const auto &[lemma, pos] : t.lemmas) {
      line += '\t';
      line += lemma;
      line += '\t';
      line += quorvex::pos_name(pos);
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), out);
  });
  char buf[1 << 16];
  try {
    // fread gives 0 at the end of the input and on an error alike; ferror below tells them apart.
    // The view passed to feed points into buf, which the next round overwrites.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;) {
      bytes += n;
      lem.feed(std::string_view(buf, n));
      meter.update(bytes, tokens);
    }
    lem.finish();
  } catch (const quorvex::DatabaseError &e) {
    std::fprintf(err, "qx lemmatize: %s\n", e.what());
    return kNothingFound;
  }
  if (std::ferror(in)) {
    std::fprintf(err, "qx lemmatize: reading standard input: %s\n",
                 std::strerror(errno));
    return kNothingFound;
  }
  // Output still buffered is written here, so a full disk may show only now and must change the
  // status.
  return std::fflush(out) == 0 ? kFound : kNothingFound;
}

}  // namespace qxtool
