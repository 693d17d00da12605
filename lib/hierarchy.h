// Walks up the hypernym hierarchy over an abstract source of synsets: all
// hypernym paths of a synset (root first), its minimum and maximum depth,
// the common and lowest common hypernyms of two synsets, the shortest path
// between them and the height of a part of speech's hierarchy. Conventions
// (roots, the virtual root, depth from 0, cycles): see docs/similarity.md.
#ifndef QX_HIERARCHY_H
#define QX_HIERARCHY_H

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace qx {

// A synset: part of speech (1 noun, 2 verb, 3 adjective with its
// satellites, 4 adverb; the numbering of qx.h) and byte offset in the data
// file of that part of speech. Offset 0 is never a synset (the notice lines
// sit there), so {pos, 0} names the virtual root of pos.
struct SynsetId {
  int pos = 0;
  long offset = 0;

  static constexpr SynsetId virtual_root(int pos) { return {pos, 0}; }
  constexpr bool is_virtual_root() const { return offset == 0; }
  friend constexpr auto operator<=>(const SynsetId &,
                                    const SynsetId &) = default;
};

struct SynsetIdHash {
  std::size_t operator()(const SynsetId &id) const noexcept {
    return std::hash<long>()(id.offset * 5 + id.pos);
  }
};

// What the measures need from a database. Implementations must give the
// same answers for the lifetime of the objects built on them.
class HierarchySource {
 public:
  virtual ~HierarchySource() = default;

  // Appends to out (passed empty) the synsets directly above id, in the
  // order of its pointers: for nouns and verbs the targets of its hypernym
  // pointers ('@', and instance hypernyms should the format gain them); for
  // a satellite adjective its head adjective (the target of its one '&'
  // pointer; a head adjective's own '&' pointers lead down and are left
  // out); nothing for other adjectives and for adverbs. Targets that name
  // no synset of the database are best left out; targets of another part of
  // speech are ignored by the caller. Never asked about a virtual root.
  virtual void hypernyms(SynsetId id, std::vector<SynsetId> &out) const = 0;

  // Calls visit once for every synset of pos (satellites included for 3).
  virtual void for_each_synset(
      int pos, const std::function<void(SynsetId)> &visit) const = 0;

  // The tagged-text count of id: the sum of the sense counts (TAGCOUNT of
  // sense.idx) of its words; 0 when none was counted.
  virtual long tagged_count(SynsetId id) const = 0;
};

// Bounds on every walk, so that a hostile database (hypernym cycles, huge
// fan-in) costs bounded work. Real hierarchies stay far below them.
struct WalkLimits {
  int max_depth = 100;            // hypernym links followed from a synset
  std::size_t max_nodes = 10000;  // synsets visited by one walk
  std::size_t max_paths = 1000;   // paths returned by hypernym_paths
};

struct HierarchyOptions {
  // Puts one virtual root above the roots of each part of speech, so that
  // every two synsets of one part of speech have a common hypernym.
  bool virtual_root = false;
  WalkLimits limits;
};

// A common hypernym of a and b, with its distances (hypernym links, 0 when
// it is the synset itself) from each of them.
struct CommonHypernym {
  SynsetId id;
  int from_a = 0;
  int from_b = 0;
  friend bool operator==(const CommonHypernym &,
                         const CommonHypernym &) = default;
};

struct HypernymPaths {
  std::vector<std::vector<SynsetId>> paths;  // each root first, id last
  bool truncated = false;  // a limit of WalkLimits cut the enumeration
};

// The walks. Thread-safe for concurrent readers once constructed (the
// per-part-of-speech height is computed once, under a once flag). Keeps a
// reference to source, which must outlive it.
class Hierarchy {
 public:
  explicit Hierarchy(const HierarchySource &source,
                     HierarchyOptions options = {});
  Hierarchy(const Hierarchy &) = delete;
  Hierarchy &operator=(const Hierarchy &) = delete;

  const HierarchyOptions &options() const { return options_; }
  const HierarchySource &source() const { return source_; }

  // The synsets directly above id as the walks see them: the source's
  // hypernyms of the same part of speech without id itself and without
  // repeats; with the virtual root, [virtual root] for a root.
  std::vector<SynsetId> hypernyms(SynsetId id) const;

  // Every hypernym path from id to a root, root first and id last, in the
  // order of the pointers. A path never holds a synset twice: a hypernym
  // that would repeat one is skipped, and a path that reaches no root is
  // dropped. Paths longer than limits.max_depth links are dropped and set
  // truncated, as does stopping after limits.max_paths paths.
  HypernymPaths hypernym_paths(SynsetId id) const;

  // Links on the shortest / longest hypernym path from id to a root: 0 for
  // a root (for the virtual root when it is on; real roots are then at 1).
  // nullopt when no root is reachable (only on a database with cycles).
  std::optional<int> min_depth(SynsetId id) const;
  std::optional<int> max_depth(SynsetId id) const;

  // Every synset that is id itself or above it, each with its distance in
  // links from id (shortest), in breadth-first order.
  std::vector<std::pair<SynsetId, int>> ancestors(SynsetId id) const;

  // The synsets at or above both a and b, ordered by from_a + from_b and
  // then by id. Empty across parts of speech.
  std::vector<CommonHypernym> common_hypernyms(SynsetId a, SynsetId b) const;

  // The common hypernyms of greatest max_depth (the deepest), all of them
  // when several tie, ordered by from_a + from_b and then by id.
  std::vector<CommonHypernym> lowest_common_hypernyms(SynsetId a,
                                                      SynsetId b) const;

  // Links on the shortest path from a up to a common hypernym and down to b
  // (0 for a == b); nullopt when they have no common hypernym.
  std::optional<int> shortest_path_length(SynsetId a, SynsetId b) const;

  // The height of the hierarchy of pos, in synsets: 1 + the greatest
  // max_depth of its synsets (1 more with the virtual root), at least 1.
  // Computed over every synset of pos on first use, then kept.
  int height(int pos) const;

 private:
  struct DepthWalk;
  std::optional<int> longest_to_root(SynsetId id) const;

  const HierarchySource &source_;
  HierarchyOptions options_;
  mutable std::once_flag height_once_[5];
  mutable int height_[5] = {1, 1, 1, 1, 1};
};

}  // namespace qx

#endif  // QX_HIERARCHY_H
