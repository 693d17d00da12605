// The inflection round trip of `qxdb check`: every form of every lemma,
// derived by the rules of qxdb build or listed in an exception list, must
// reduce to its lemma through the library's own base-form search.
#ifndef QXDB_ROUNDTRIP_H
#define QXDB_ROUNDTRIP_H

#include <string>

#include "source.h"

namespace qxdb {

// Runs the round trip over the database in dict_dir. With a source
// directory, the forms are those qxdb build derives from it and failures
// are reported at the lemma's source line; without one, the forms listed
// in the database's exception files, reported at their lines there.
// Returns the number of forms tried.
long inflection_round_trip(const std::string &dict_dir,
                           const std::string &src_dir, bool release15,
                           Diagnostics &diag);

}  // namespace qxdb

#endif  // QXDB_ROUNDTRIP_H
