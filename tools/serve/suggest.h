// Suggestions for the HTTP service: completions of a prefix and "did you
// mean" spellings close to a word, over every index word held sorted in
// memory (read once, on first use).
#ifndef QX_SERVE_SUGGEST_H
#define QX_SERVE_SUGGEST_H

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "api.h"

namespace qx::serve {

struct Api::Words {
  // Index words of every part of speech ("ice_cream"), sorted, unique.
  std::vector<std::string> sorted;
  std::once_flag loaded;

  // Reads the index words of db once; a DatabaseError leaves the list
  // unread, so the next call tries again.
  void load(const quorvex::Database &db);
  // Up to limit words starting with prefix (index form), in order.
  std::vector<std::string> complete(std::string_view prefix,
                                    std::size_t limit) const;
  // Up to limit words within two edits of word, nearest first.
  std::vector<std::string> near(std::string_view word, std::size_t limit) const;
};

// The edit distance of a and b when it is at most bound, else bound + 1.
std::size_t bounded_distance(std::string_view a, std::string_view b,
                             std::size_t bound);

}  // namespace qx::serve

#endif  // QX_SERVE_SUGGEST_H
