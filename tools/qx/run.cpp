// The qx driver: option handling, opening the database (database.cpp) with
// the library's messages on the error stream, the display flags, and the
// loop over the queries of the command line, of standard input or of the
// prompt (interactive.cpp).
#include "run.h"

#include "commands.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "database.h"
#include "index_output.h"
#include "interactive.h"
#include "interrupt.h"
#include "json_output.h"
#include "options.h"
#include "progress.h"
#include "qx.h"
#include "qx_version.h"
#include "session.h"
#include "text_output.h"

namespace qxtool {
namespace {

FILE *message_stream = nullptr;

extern "C" int print_message(char *msg) {
  if (message_stream != nullptr && msg != nullptr)
    std::fprintf(message_stream, "qx: %s", msg);
  return 0;
}

// Library messages go to the error stream while a run lasts.
class MessageHook {
 public:
  explicit MessageHook(FILE *err) : previous_(display_message) {
    message_stream = err;
    display_message = print_message;
  }
  ~MessageHook() {
    display_message = previous_;
    message_stream = nullptr;
  }
  MessageHook(const MessageHook &) = delete;
  MessageHook &operator=(const MessageHook &) = delete;

 private:
  int (*previous_)(char *);
};

// Sets every display flag of the library for one run and puts the earlier
// values back afterwards, so that nothing of a run outlives it.
class DisplayFlags {
 public:
  explicit DisplayFlags(const Options &o)
      : saved_{offsetflag, fileinfoflag, qxsnsflag, fnflag,
               dflag,      saflag,       frflag} {
    offsetflag = o.offsets;
    fileinfoflag = o.lexfiles;
    qxsnsflag = o.sense_numbers;
    fnflag = o.file_headers;
    dflag = !o.no_glosses;
    saflag = !o.no_see_also;
    frflag = o.with_frames;
  }
  ~DisplayFlags() {
    offsetflag = saved_[0];
    fileinfoflag = saved_[1];
    qxsnsflag = saved_[2];
    fnflag = saved_[3];
    dflag = saved_[4];
    saflag = saved_[5];
    frflag = saved_[6];
  }
  DisplayFlags(const DisplayFlags &) = delete;
  DisplayFlags &operator=(const DisplayFlags &) = delete;

 private:
  int saved_[7];
};

bool use_color(const Options &o, FILE *out) {
  switch (o.color) {
    case Options::Color::kAlways:
      return true;
    case Options::Color::kAuto:
      return isatty(fileno(out)) != 0;
    case Options::Color::kNever:
      break;
  }
  return false;
}

void run_query(Session &s, const Query &q) {
  if (q.kind == Query::kWord && is_pattern(s.opts, q.text)) {
    list_matches(s, q.text);
  } else if (q.kind == Query::kSenseKey) {
    if (s.opts.json)
      json_sense_key(s, q.text);
    else
      text_sense_key(s, q.text);
  } else if (s.opts.json) {
    json_word(s, q.text);
  } else {
    text_word(s, q.text);
  }
  std::fflush(s.out);
}

// One word per line; a carriage return before the line break is dropped
// and blank lines are skipped. Ctrl-C makes the read fail, which ends it.
// Progress is shown on a terminal's standard error unless --quiet.
void run_input_words(Session &s, FILE *in) {
  Progress progress(s.err, in, !s.opts.quiet && isatty(fileno(s.err)) != 0);
  char *line = nullptr;
  std::size_t cap = 0;
  ssize_t len;
  while (!s.check_interrupt() && (len = getline(&line, &cap, in)) >= 0) {
    std::string word(line, static_cast<std::size_t>(len));
    while (!word.empty() && (word.back() == '\n' || word.back() == '\r'))
      word.pop_back();
    if (word.find_first_not_of(" \t") == std::string::npos) continue;
    run_query(s, {Query::kWord, word});
    progress.step();
  }
  std::free(line);
}

// A pattern that cannot be compiled is bad usage, found before the run.
bool patterns_valid(const Options &opts, FILE *err) {
  for (const Query &q : opts.queries) {
    if (q.kind != Query::kWord) continue;
    std::string why = pattern_error(opts, q.text);
    if (why.empty()) continue;
    std::fprintf(err, "qx: bad regular expression '%s': %s; see 'qx --help'\n",
                 q.text.c_str(), why.c_str());
    return false;
  }
  return true;
}

}  // namespace

int run(std::span<char *const> args, FILE *in, FILE *out, FILE *err) {
  if (!args.empty())
    if (Command command = find_command(args[0]))
      return command(args.subspan(1), in, out, err);
  Options opts;
  std::string error;
  if (!parse_options(args, opts, error)) {
    std::fprintf(err, "qx: %s; see 'qx --help'\n", error.c_str());
    return kBadUsage;
  }
  if (opts.help) {
    std::fputs(help_text().c_str(), out);
    return kFound;
  }
  if (opts.version) {
    std::fprintf(out, "qx (Quorvex) %s\n", qx_version());
    return kFound;
  }
  if (!patterns_valid(opts, err)) return kBadUsage;

  MessageHook messages(err);
  OpenStatus db = open_database(opts.db);
  if (!db.ok) {
    std::fprintf(err, "qx: cannot open the database in %s: %s\n",
                 db.dir.c_str(), db.problem.c_str());
    return kNoDatabase;
  }
  DisplayFlags flags(opts);

  const bool prompt = opts.queries.empty() && isatty(fileno(in)) != 0;
  InterruptGuard interrupts(prompt ? InterruptGuard::kEachCancels
                                   : InterruptGuard::kSecondEnds);
  Session s{opts, out, err};
  s.color = use_color(opts, out);
  if (prompt) {
    run_interactive(in, out, err, [&s](const std::string &line) {
      run_query(s, {Query::kWord, line});
      s.interrupted = false;
    });
    return kFound;
  }
  for (const Query &q : opts.queries) {
    run_query(s, q);
    if (s.check_interrupt()) break;
  }
  if (opts.queries.empty()) run_input_words(s, in);

  if (s.check_interrupt()) return kInterrupted;
  return s.found && !s.bad_input ? kFound : kNothingFound;
}

}  // namespace qxtool
