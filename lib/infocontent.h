// Information content of synsets from the database's own tagged-sense
// counts: each synset's count plus a smoothing constant, summed over the
// synset and everything below it (each synset once), over the total of its
// part of speech. Formulas and conventions: see docs/similarity.md.
#ifndef QX_INFOCONTENT_H
#define QX_INFOCONTENT_H

#include <mutex>
#include <optional>
#include <unordered_map>

#include "hierarchy.h"

namespace qx {

struct InformationContentOptions {
  // Added to every synset's count before propagation (add-one by default),
  // so that no synset has probability 0. 0 turns smoothing off; negative
  // values count as 0.
  double smoothing = 1.0;
  WalkLimits limits;  // max_depth and max_nodes bound each upward walk
};

// The tables of one source, one part of speech at a time, each computed on
// first use (under a once flag: safe for concurrent readers) and kept.
// Keeps a reference to source, which must outlive it.
class InformationContent {
 public:
  explicit InformationContent(const HierarchySource &source,
                              InformationContentOptions options = {});
  InformationContent(const InformationContent &) = delete;
  InformationContent &operator=(const InformationContent &) = delete;

  // freq(id): the sum of count + smoothing over id and every synset below
  // it, each counted once however many paths lead up from it. The virtual
  // root of pos has the total; a synset the source does not list has 0.
  double frequency(SynsetId id) const;

  // The sum of count + smoothing over every synset of pos.
  double total(int pos) const;

  // -ln(freq(id) / total(pos)): 0 for a synset above everything (the
  // virtual root, a single root); nullopt when freq(id) is 0 (a synset
  // never counted, with smoothing off, or one the source does not list).
  std::optional<double> ic(SynsetId id) const;

  // Computes the table of pos now (what the first use would do).
  void prepare(int pos) const;

 private:
  struct Table {
    std::unordered_map<SynsetId, double, SynsetIdHash> freq;
    double total = 0;
  };
  const Table *table(int pos) const;
  void build(int pos) const;

  const HierarchySource &source_;
  InformationContentOptions options_;
  mutable std::once_flag once_[5];
  mutable Table tables_[5];
};

}  // namespace qx

#endif  // QX_INFOCONTENT_H
