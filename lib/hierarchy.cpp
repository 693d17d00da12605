// The walks of the hypernym hierarchy: breadth-first for distances and
// common hypernyms, depth-first with a memo for the longest path to a root,
// and the enumeration of hypernym paths. Every walk keeps a visited set and
// stops at the limits of WalkLimits (see docs/similarity.md, "Cycles").
#include "hierarchy.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace qx {

namespace {

// Also the bounds check for the five-element arrays indexed by part of speech, whose slot 0 stays
// unused.
bool valid_pos(int pos) { return pos >= 1 && pos <= 4; }

// root is unknown when an entry is queued: it is false until the walk reads the entry's hypernyms,
// just before fn sees it.
struct Visit {
  SynsetId id;
  int distance;
  bool root;
};

// Breadth-first from id: every synset at or above it once, at its shortest
// distance, within limits. fn(Visit) is called in breadth-first order.
template <typename Fn>
void walk_up(const Hierarchy &h, SynsetId id, Fn fn) {
  if (!valid_pos(id.pos)) return;
  const WalkLimits &lim = h.options().limits;
  std::unordered_map<SynsetId, int, SynsetIdHash> seen;
  std::vector<Visit> queue;
  seen.emplace(id, 0);
  queue.push_back({id, 0, false});
  for (std::size_t head = 0; head < queue.size(); ++head) {
    // The queue is indexed afresh each time, with no reference held across the loop, because
    // push_back below may move its elements.
    const std::vector<SynsetId> up = h.hypernyms(queue[head].id);
    queue[head].root = up.empty();
    fn(queue[head]);
    const int next = queue[head].distance + 1;
    // A synset exactly max_depth links up is still visited, but nothing above it is queued.
    if (next > lim.max_depth) continue;
    for (SynsetId p : up) {
      if (seen.size() >= lim.max_nodes) break;
      // Marking on queueing, not on visiting, keeps the first and so shortest distance. If b and c
      // both lead to d, d is queued through b at 2 and the attempt through c fails.
      if (seen.emplace(p, next).second) queue.push_back({p, next, false});
    }
  }
}

}  // namespace

// The longest path to a root from each synset asked about, with one memo
// for all of them. Depth-first, iterative (no recursion on deep chains); a
// hypernym already on the walk's stack closes a cycle and is ignored.
struct Hierarchy::DepthWalk {
  explicit DepthWalk(const Hierarchy &h) : h(h) {}

  // nullopt is a memoized result too: it says that the walk reached no root from that synset.
  std::optional<int> longest(SynsetId start) {
    if (!valid_pos(start.pos)) return std::nullopt;
    if (auto it = done.find(start); it != done.end()) return it->second;
    const WalkLimits &lim = h.options().limits;
    std::size_t pushed = 1;  // the node budget is per synset asked about
    push(start);
    while (!stack.empty()) {
      Frame &f = stack.back();
      if (f.next < f.up.size()) {
        // next advances before the push because push may reallocate the stack and leave f
        // dangling; the loop fetches the top frame again.
        const SynsetId p = f.up[f.next++];
        if (on_stack.count(p)) continue;
        if (auto it = done.find(p); it != done.end()) {
          if (it->second)
            f.best = std::max(f.best.value_or(0), *it->second + 1);
          continue;
        }
        // With s frames on the stack, p would lie s links above start. A hypernym beyond either
        // limit is skipped and adds nothing to best.
        if (static_cast<int>(stack.size()) > lim.max_depth ||
            pushed >= lim.max_nodes)
          continue;
        ++pushed;
        push(p);
        continue;
      }
      // A root has depth 0. Otherwise best holds the greatest hypernym depth plus one, so
      // hypernyms at depths 2 and 5 give 6; it is still empty if none of them led to a root.
      const std::optional<int> value =
          f.up.empty() ? std::optional<int>(0) : f.best;
      // f refers to the top frame, so its id must be used before pop_back; value is a copy and
      // outlives it.
      done.emplace(f.id, value);
      on_stack.erase(f.id);
      stack.pop_back();
      if (!stack.empty() && value)
        stack.back().best = std::max(stack.back().best.value_or(0), *value + 1);
    }
    // start was pushed first and popped last, so its entry exists and the lookup inserts nothing.
    return done[start];
  }

 private:
  // Replaces a recursive call's locals: next is where the scan of up resumes once a pushed
  // hypernym is finished.
  struct Frame {
    SynsetId id;
    std::vector<SynsetId> up;
    std::size_t next = 0;
    std::optional<int> best;
  };
  void push(SynsetId id) {
    stack.push_back({id, h.hypernyms(id), 0, std::nullopt});
    on_stack.insert(id);
  }

  const Hierarchy &h;
  std::vector<Frame> stack;
  // Holds the ids of the frames in stack; push and the pop in longest must keep the two in step.
  std::unordered_set<SynsetId, SynsetIdHash> on_stack;
  std::unordered_map<SynsetId, std::optional<int>, SynsetIdHash> done;
};

Hierarchy::Hierarchy(const HierarchySource &source, HierarchyOptions options)
    : source_(source), options_(options) {}

std::vector<SynsetId> Hierarchy::hypernyms(SynsetId id) const {
  std::vector<SynsetId> out;
  // The virtual root has no hypernyms, which is what ends each walk there and keeps the source
  // from being asked about it.
  if (!valid_pos(id.pos) || id.is_virtual_root()) return out;
  std::vector<SynsetId> raw;
  source_.hypernyms(id, raw);
  for (SynsetId p : raw) {
    if (p.pos != id.pos || p == id || p.is_virtual_root()) continue;
    if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
  }
  // The test is on the filtered list, so a synset whose only hypernyms were itself or of another
  // part of speech counts as a root as well.
  if (out.empty() && options_.virtual_root)
    out.push_back(SynsetId::virtual_root(id.pos));
  return out;
}

HypernymPaths Hierarchy::hypernym_paths(SynsetId id) const {
  HypernymPaths result;
  if (!valid_pos(id.pos)) return result;
  const WalkLimits &lim = options_.limits;
  struct Frame {
    SynsetId id;
    std::vector<SynsetId> up;
    std::size_t next = 0;
  };
  std::vector<Frame> stack;
  // Holds the current path only, not everything seen: ids leave it when their frame is popped, so
  // a synset reached by two routes appears in a path for each.
  std::unordered_set<SynsetId, SynsetIdHash> on_path;
  std::size_t steps = 1;
  stack.push_back({id, hypernyms(id)});
  on_path.insert(id);
  while (!stack.empty()) {
    Frame &f = stack.back();
    if (f.up.empty()) {  // a root: the stack, reversed, is a path
      std::vector<SynsetId> path;
      for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        path.push_back(it->id);
      result.paths.push_back(std::move(path));
      if (result.paths.size() >= lim.max_paths) {
        result.truncated = true;
        break;
      }
    }
    // A root arrives here as well, with 0 >= 0, and is popped right after its path is recorded.
    if (f.next >= f.up.size()) {
      on_path.erase(f.id);
      stack.pop_back();
      continue;
    }
    const SynsetId p = f.up[f.next++];
    if (on_path.count(p)) continue;
    // steps grows only if the depth test passes. Too deep drops just this branch, while a spent
    // node budget ends the whole enumeration.
    if (static_cast<int>(stack.size()) > lim.max_depth ||
        ++steps > lim.max_nodes) {
      result.truncated = true;
      if (steps > lim.max_nodes) break;
      continue;
    }
    stack.push_back({p, hypernyms(p)});
    on_path.insert(p);
  }
  return result;
}

std::optional<int> Hierarchy::min_depth(SynsetId id) const {
  std::optional<int> depth;
  walk_up(*this, id, [&](const Visit &v) {
    // Breadth-first order makes the first root met the nearest one; later roots must not overwrite
    // it.
    if (v.root && !depth) depth = v.distance;
  });
  return depth;
}

std::optional<int> Hierarchy::max_depth(SynsetId id) const {
  return DepthWalk(*this).longest(id);
}

std::vector<std::pair<SynsetId, int>> Hierarchy::ancestors(SynsetId id) const {
  std::vector<std::pair<SynsetId, int>> out;
  walk_up(*this, id,
          [&](const Visit &v) { out.emplace_back(v.id, v.distance); });
  return out;
}

std::vector<CommonHypernym> Hierarchy::common_hypernyms(SynsetId a,
                                                        SynsetId b) const {
  std::vector<CommonHypernym> out;
  // Walks stay within one part of speech, so two different ones can share nothing, not even a
  // virtual root.
  if (a.pos != b.pos) return out;
  std::unordered_map<SynsetId, int, SynsetIdHash> from_b;
  walk_up(*this, b, [&](const Visit &v) { from_b.emplace(v.id, v.distance); });
  walk_up(*this, a, [&](const Visit &v) {
    if (auto it = from_b.find(v.id); it != from_b.end())
      out.push_back({v.id, v.distance, it->second});
  });
  // The walk from a yields order by from_a alone. Sorting by the sum puts distances 2 and 2 before
  // 1 and 4, and the id settles ties so that results are repeatable.
  std::sort(out.begin(), out.end(),
            [](const CommonHypernym &x, const CommonHypernym &y) {
              const int sx = x.from_a + x.from_b, sy = y.from_a + y.from_b;
              return sx != sy ? sx < sy : x.id < y.id;
            });
  return out;
}

std::vector<CommonHypernym> Hierarchy::lowest_common_hypernyms(
    SynsetId a, SynsetId b) const {
  std::vector<CommonHypernym> common = common_hypernyms(a, b);
  DepthWalk depths(*this);  // one memo for all candidates: bounded work
  std::vector<CommonHypernym> out;
  // Below any real depth, so a common hypernym that is a root, at depth 0, is accepted.
  int deepest = -1;
  for (const CommonHypernym &c : common) {
    const std::optional<int> d = depths.longest(c.id);
    // Depths 3, 5, 5, 2 in turn keep the first, replace it, add the tie and skip the last.
    // Scanning in sorted order leaves the ties sorted.
    if (!d || *d < deepest) continue;
    if (*d > deepest) out.clear();
    deepest = *d;
    out.push_back(c);
  }
  return out;
}

std::optional<int> Hierarchy::shortest_path_length(SynsetId a,
                                                   SynsetId b) const {
  const std::vector<CommonHypernym> common = common_hypernyms(a, b);
  if (common.empty()) return std::nullopt;
  // The list is sorted by this sum, so its front holds the minimum.
  return common.front().from_a + common.front().from_b;
}

int Hierarchy::height(int pos) const {
  if (!valid_pos(pos)) return 1;
  // Concurrent first callers wait here until one has filled the slot. If the source throws, the
  // flag stays unset and a later call tries again.
  std::call_once(height_once_[pos], [&] {
    DepthWalk depths(*this);
    // Covers a part of speech without synsets: the height is then 1, or 2 with the virtual root.
    int deepest = options_.virtual_root ? 1 : 0;
    source_.for_each_synset(pos, [&](SynsetId id) {
      if (id.pos != pos) return;
      if (std::optional<int> d = depths.longest(id))
        deepest = std::max(deepest, *d);
    });
    height_[pos] = deepest + 1;
  });
  return height_[pos];
}

}  // namespace qx
