// The similarity measures of two synsets: path, Wu-Palmer and
// Leacock-Chodorow over the hierarchy; Resnik, Lin and Jiang-Conrath over
// information content. "No path" and "no information" are results of their
// own, never 0. Formulas and conventions: see docs/similarity.md.
#ifndef QX_SIMILARITY_H
#define QX_SIMILARITY_H

#include <optional>
#include <string_view>

#include "hierarchy.h"
#include "infocontent.h"

namespace qx {

enum class Measure {
  kPath,
  kWuPalmer,
  kLeacockChodorow,
  kResnik,
  kLin,
  kJiangConrath,
};

// The measure of a name ("path", "wup", "lch", "res", "lin", "jcn" or the
// long forms "wu-palmer", "leacock-chodorow", "resnik", "jiang-conrath");
// nullopt for any other name.
std::optional<Measure> measure_from_name(std::string_view name);
// The short name of m ("path", "wup", ...).
std::string_view measure_name(Measure m);
// Whether m needs an InformationContent.
bool uses_information_content(Measure m);

struct Score {
  enum class Status {
    kOk,             // value holds the measure
    kNoPath,         // no common hypernym, or different parts of speech
    kNoInformation,  // information content undefined (see ic()), or none
  };
  Status status = Status::kNoPath;
  double value = 0;  // meaningful only when status is kOk

  bool ok() const { return status == Status::kOk; }
  static Score of(double v) { return {Status::kOk, v}; }
};

// Jiang-Conrath is 1 / distance; a distance below this (the same synset,
// or synsets of equal information content) gives 1 / kMinDistance.
inline constexpr double kMinJiangConrathDistance = 1e-12;

// The measures over one hierarchy and, for the last three, one table of
// information content (null: those give kNoInformation). Keeps references.
class Similarity {
 public:
  explicit Similarity(const Hierarchy &hierarchy,
                      const InformationContent *ic = nullptr)
      : h_(hierarchy), ic_(ic) {}

  // 1 / (1 + shortest path length).
  Score path(SynsetId a, SynsetId b) const;
  // 2 N / (d_a + d_b + 2 N): N = max depth + 1 of a lowest common
  // hypernym, d_a and d_b the links from a and b up to it.
  Score wu_palmer(SynsetId a, SynsetId b) const;
  // ln(2 H / (shortest path length + 1)), H = height(pos).
  Score leacock_chodorow(SynsetId a, SynsetId b) const;
  // The greatest ic of a common hypernym.
  Score resnik(SynsetId a, SynsetId b) const;
  // 2 resnik / (ic(a) + ic(b)); 1 when both ic are 0.
  Score lin(SynsetId a, SynsetId b) const;
  // 1 / (ic(a) + ic(b) - 2 resnik), see kMinJiangConrathDistance.
  Score jiang_conrath(SynsetId a, SynsetId b) const;

  Score score(Measure m, SynsetId a, SynsetId b) const;

 private:
  const Hierarchy &h_;
  const InformationContent *ic_;
};

}  // namespace qx

#endif  // QX_SIMILARITY_H
