// Names of the parts of speech and search types in the engine's interface.
#include <array>

#include "engine.h"
#include "qxinternal.h"

namespace quorvex {

// The enum's value indexes partnames directly, so Pos has to keep the numbering NOUN to ADV. A Pos
// cast from a number outside that range gives an empty view instead of reading beside the table.
std::string_view pos_name(Pos pos) {
  const int n = static_cast<int>(pos);
  return n >= NOUN && n <= ADV ? partnames[n] : "";
}

// Matches whole lower-case strings only: "N" and the empty string give nullopt. "s" is folded into
// adj, so a caller that must tell it from "a" has to look at the text itself.
std::optional<Pos> parse_pos(std::string_view t) {
  if (t == "n" || t == "noun") return Pos::noun;
  if (t == "v" || t == "verb") return Pos::verb;
  if (t == "a" || t == "s" || t == "adj" || t == "adjective") return Pos::adj;
  if (t == "r" || t == "adv" || t == "adverb") return Pos::adv;
  return std::nullopt;
}

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<SearchType> &search_types() {
  static const std::vector<SearchType> types = {
      {ANTONYMPTR, "antonyms"},
      {HYPERNYMPTR, "hypernyms"},
      {HYPOPTR, "hyponyms"},
      {ENTAILMENTPTR, "entails"},
      {SIMILARPTR, "similar"},
      {MEMBERHOLOPTR, "member-holonyms"},
      {SUBSTANCEHOLOPTR, "substance-holonyms"},
      {PARTHOLOPTR, "part-holonyms"},
      {MEMBERMEROPTR, "member-meronyms"},
      {SUBSTANCEMEROPTR, "substance-meronyms"},
      {PARTMEROPTR, "part-meronyms"},
      {MERONYMPTR, "meronyms"},
      {HOLONYMPTR, "holonyms"},
      {CAUSEPTR, "causes"},
      {PARTICIPLEPTR, "participles"},
      {ALSOSEEPTR, "see-also"},
      {PERTAINPTR, "pertainyms"},
      {ATTRIBUTEPTR, "attributes"},
      {VERBGROUPPTR, "verb-groups"},
      {SYNONYMSEARCH, "synonyms"},
      {FREQSEARCH, "familiarity"},
      {FRAMEPTR, "frames"},
      {COORDSEARCH, "coordinates"},
      {RELATIVESSEARCH, "relatives"},
      {HMERONYMSEARCH, "inherited-meronyms"},
      {HHOLONYMSEARCH, "inherited-holonyms"},
      {CONCORDSEARCH, "concordance"},
      {GREPSEARCH, "compounds"},
      {OVERVIEWSEARCH, "overview"},
  };
  return types;
}

// A linear scan for an exact match, hyphens included: "see-also" is found, "see also" gives
// nullopt.
std::optional<int> search_type(std::string_view name) {
  for (const SearchType &t : search_types())
    if (t.name == name) return t.number;
  return std::nullopt;
}

}  // namespace quorvex
