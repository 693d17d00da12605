// The inflection round trip: opens the database with the library (qxinit
// through QXSEARCHDIR) and asks morphstr for the base forms of each form.
#include "roundtrip.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "derive.h"
#include "qx.h"

namespace qxdb {
namespace {

// Checks that inflected forms lead back to their lemmas through the library itself. The forms come
// either from the source, by derivation, or from the exception files, and both become one list of
// FormOfLemma. The library is then opened on the database, and each form that does not yield its
// lemma is reported at the Loc it carries. The library works through process-wide state, the
// environment variable and qxrelease, so these must be set before re_qxinit().
const char *const kPosName[] = {"", "noun", "verb", "adjective", "adverb"};

std::vector<std::string> library_bases(const std::string &form, int pos) {
  std::vector<std::string> out;
  // The first call passes the form and later ones pass null to continue the same search, so no
  // other morphstr call may come between them.
  for (const char *b = morphstr(form.c_str(), pos); b;
       b = morphstr(nullptr, pos))
    out.emplace_back(b);
  return out;
}

// The forms listed in the database's exception files, with their lines.
std::vector<FormOfLemma> listed_forms(const std::string &dir, Lexicon &names) {
  std::vector<FormOfLemma> out;
  for (int p = 1; p <= 4; ++p) {
    std::string path = dir + "/" + partnames[p] + ".exc";
    const std::string *file = names.intern(path);
    std::ifstream in(path);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      std::vector<std::string> t;
      size_t i = 0;
      while (i < line.size()) {
        size_t j = line.find(' ', i);
        if (j == std::string::npos) j = line.size();
        if (j > i) t.push_back(line.substr(i, j - i));
        i = j + 1;
      }
      // Pairs the first word with each later one: a line 'axes ax axis' gives two entries.
      // Repeated blanks make no empty words, and a file that cannot be opened adds nothing.
      for (size_t k = 1; k < t.size(); ++k)
        out.push_back(FormOfLemma{t[0], t[k], p, Loc{file, n}});
    }
  }
  return out;
}

}  // namespace

long inflection_round_trip(const std::string &dict_dir,
                           const std::string &src_dir, bool release15,
                           Diagnostics &diag) {
  // Owns the file names that the Locs in forms point to, so it has to live as long as they are
  // used.
  Lexicon lex;
  std::vector<FormOfLemma> forms;
  if (!src_dir.empty()) {
    lex = parse_source(src_dir, diag);
    forms = derive_inflections(lex, diag).forms;
  } else {
    forms = listed_forms(dict_dir, lex);
  }
  setenv("QXSEARCHDIR", dict_dir.c_str(), 1);
  const char *saved_release = qxrelease;
  qxrelease = release15 ? "1.5" : "1.6";
  if (re_qxinit() != 0) {
    qxrelease = saved_release;
    diag.error(dict_dir, 0,
               "the library cannot open the database; no inflection round "
               "trip");
    return 0;
  }
  for (const FormOfLemma &f : forms) {
    if (f.form == f.lemma) continue;
    std::vector<std::string> got = library_bases(f.form, f.pos);
    // A form can have several bases, so the lemma may stand anywhere in the library's answer.
    if (std::find(got.begin(), got.end(), f.lemma) != got.end()) continue;
    std::string gave;
    for (const std::string &g : got) gave += (gave.empty() ? "" : ", ") + g;
    diag.error(f.loc, strf("%s '%s' does not reduce to '%s' (library gives %s)",
                           kPosName[f.pos], f.form.c_str(), f.lemma.c_str(),
                           gave.empty() ? "nothing" : gave.c_str()));
  }
  qxrelease = saved_release;
  return static_cast<long>(forms.size());
}

}  // namespace qxdb
