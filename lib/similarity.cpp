// The six similarity measures on top of the hierarchy walks and the
// information content tables; every division and logarithm is guarded so
// that no input gives infinity or NaN.
#include "similarity.h"

#include <algorithm>
#include <cmath>

namespace qx {

namespace {

// Order matters: measure_name returns the first row whose measure matches, so each short name must
// stay above its long form. A new measure needs a row here as well as a case in score.
constexpr struct {
  std::string_view name;
  Measure measure;
} kNames[] = {
    {"path", Measure::kPath},
    {"wup", Measure::kWuPalmer},
    {"wu-palmer", Measure::kWuPalmer},
    {"lch", Measure::kLeacockChodorow},
    {"leacock-chodorow", Measure::kLeacockChodorow},
    {"res", Measure::kResnik},
    {"resnik", Measure::kResnik},
    {"lin", Measure::kLin},
    {"jcn", Measure::kJiangConrath},
    {"jiang-conrath", Measure::kJiangConrath},
};

constexpr Score kNoPath{Score::Status::kNoPath, 0};
constexpr Score kNoInformation{Score::Status::kNoInformation, 0};

}  // namespace

std::optional<Measure> measure_from_name(std::string_view name) {
  // The comparison is exact, so "WUP" or a name with blanks around it gives nullopt.
  for (const auto &n : kNames)
    if (n.name == name) return n.measure;
  return std::nullopt;
}

std::string_view measure_name(Measure m) {
  for (const auto &n : kNames)
    if (n.measure == m) return n.name;  // the short name comes first
  return "";
}

bool uses_information_content(Measure m) {
  return m == Measure::kResnik || m == Measure::kLin ||
         m == Measure::kJiangConrath;
}

Score Similarity::path(SynsetId a, SynsetId b) const {
  const std::optional<int> len = h_.shortest_path_length(a, b);
  // A synset compared with itself has length 0 and scores 1; length 3 gives 1 / 4 = 0.25.
  return len ? Score::of(1.0 / (1.0 + *len)) : kNoPath;
}

Score Similarity::wu_palmer(SynsetId a, SynsetId b) const {
  const std::vector<CommonHypernym> lcs = h_.lowest_common_hypernyms(a, b);
  if (lcs.empty()) return kNoPath;
  // All tie on depth; the first is the nearest to a and b together.
  const CommonHypernym &c = lcs.front();
  const std::optional<int> depth = h_.max_depth(c.id);
  if (!depth) return kNoPath;  // only on a hierarchy with cycles
  const double n = *depth + 1.0;
  // With depth 3, N is 4; with 1 link up from a and 2 from b the score is 8 / (1 + 2 + 8), about
  // 0.73.
  return Score::of(2 * n / (c.from_a + c.from_b + 2 * n));
}

Score Similarity::leacock_chodorow(SynsetId a, SynsetId b) const {
  const std::optional<int> len = h_.shortest_path_length(a, b);
  if (!len) return kNoPath;
  // The 2.0 and 1.0 keep the division in floating point. Height 10 and length 3 give ln(20 / 4),
  // about 1.61.
  return Score::of(std::log(2.0 * h_.height(a.pos) / (*len + 1.0)));
}

Score Similarity::resnik(SynsetId a, SynsetId b) const {
  const std::vector<CommonHypernym> common = h_.common_hypernyms(a, b);
  // Tested before the table, so an unconnected pair gives kNoPath even when ic_ is null.
  if (common.empty()) return kNoPath;
  if (!ic_) return kNoInformation;
  std::optional<double> best;
  // Hypernyms without a defined ic are skipped; best stays empty only if none has one, which
  // differs from a best of 0.
  for (const CommonHypernym &c : common)
    if (std::optional<double> v = ic_->ic(c.id))
      best = std::max(best.value_or(0.0), *v);
  return best ? Score::of(*best) : kNoInformation;
}

Score Similarity::lin(SynsetId a, SynsetId b) const {
  const Score res = resnik(a, b);
  // An ok result also proves that ic_ is not null, which the dereferences below rely on.
  if (!res.ok()) return res;
  const std::optional<double> ia = ic_->ic(a), ib = ic_->ic(b);
  if (!ia || !ib) return kNoInformation;
  // Avoids 0 / 0 when neither synset carries information.
  if (*ia + *ib <= 0) return Score::of(1.0);
  // With ic 4 and 6 and a resnik of 3, this is 6 / 10 = 0.6.
  return Score::of(std::clamp(2 * res.value / (*ia + *ib), 0.0, 1.0));
}

Score Similarity::jiang_conrath(SynsetId a, SynsetId b) const {
  const Score res = resnik(a, b);
  if (!res.ok()) return res;
  const std::optional<double> ia = ic_->ic(a), ib = ic_->ic(b);
  if (!ia || !ib) return kNoInformation;
  const double distance = *ia + *ib - 2 * res.value;
  // The floor also catches a zero or negative distance, so the score never exceeds 1 /
  // kMinJiangConrathDistance.
  return Score::of(1.0 / std::max(distance, kMinJiangConrathDistance));
}

Score Similarity::score(Measure m, SynsetId a, SynsetId b) const {
  switch (m) {
    case Measure::kPath:
      return path(a, b);
    case Measure::kWuPalmer:
      return wu_palmer(a, b);
    case Measure::kLeacockChodorow:
      return leacock_chodorow(a, b);
    case Measure::kResnik:
      return resnik(a, b);
    case Measure::kLin:
      return lin(a, b);
    case Measure::kJiangConrath:
      return jiang_conrath(a, b);
  }
  // Reached only when m holds a value outside the enumerators.
  return kNoPath;
}

}  // namespace qx
