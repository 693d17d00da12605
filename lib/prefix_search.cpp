// Prefix search in a sorted file: whether any key starts with a given
// prefix, by bisection over byte positions (the file's order is that of
// docs/database-format.md), through the memory map when the stream has
// one, else through stdio.
#include <cstdio>
#include <string>
#include <string_view>

#include "binsrch_map.h"
#include "engine.h"

namespace qx::engine {

namespace {

// Reads the file through the map or through fp.
class Bytes {
 public:
  explicit Bytes(FILE *fp) : fp_(fp), map_(mapped_contents(fp)) {
    if (map_.empty() && std::fseek(fp_, 0, SEEK_END) == 0)
      size_ = std::ftell(fp_);
    else
      size_ = static_cast<long>(map_.size());
  }
  long size() const { return size_; }

  // The start of the first line that starts at or after p.
  long line_start(long p) {
    if (p <= 0) return 0;
    if (!map_.empty()) {
      const std::size_t nl = map_.find('\n', static_cast<std::size_t>(p - 1));
      return nl == std::string_view::npos ? size_ : static_cast<long>(nl + 1);
    }
    if (std::fseek(fp_, p - 1, SEEK_SET) != 0) return size_;
    int c;
    long at = p - 1;
    while ((c = std::fgetc(fp_)) != EOF) {
      ++at;
      if (c == '\n') return at;
    }
    return size_;
  }

  // The key (up to the first blank or newline) of the line at s, cut at
  // limit bytes. A view into the map when there is one (valid until the
  // next call), else a copy in buf_.
  std::string_view key(long s, std::size_t limit) {
    if (!map_.empty()) {
      const std::size_t from = static_cast<std::size_t>(s);
      std::size_t end = from;
      while (end < map_.size() && end - from < limit && map_[end] != ' ' &&
             map_[end] != '\n')
        ++end;
      return map_.substr(from, end - from);
    }
    std::string &out = buf_;
    out.clear();
    if (std::fseek(fp_, s, SEEK_SET) != 0) return out;
    int c;
    while (out.size() < limit && (c = std::fgetc(fp_)) != EOF && c != ' ' &&
           c != '\n')
      out.push_back(static_cast<char>(c));
    return out;
  }

 private:
  FILE *fp_;
  std::string_view map_;
  long size_ = 0;
  std::string buf_;
};

}  // namespace

bool sorted_file_has_prefix(FILE *fp, std::string_view prefix) {
  if (fp == nullptr || prefix.empty()) return false;
  Bytes bytes(fp);
  const std::size_t limit = prefix.size() + 1;
  // The smallest position p whose following line has a key >= prefix
  // (or lies past the end): keys are sorted, so the predicate is monotone.
  long lo = 0, hi = bytes.size();
  while (lo < hi) {
    const long mid = lo + (hi - lo) / 2;
    const long s = bytes.line_start(mid);
    if (s >= bytes.size() || bytes.key(s, limit) >= prefix)
      hi = mid;
    else
      lo = mid + 1;
  }
  const long s = bytes.line_start(lo);
  if (s >= bytes.size()) return false;
  return bytes.key(s, limit).compare(0, prefix.size(), prefix) == 0;
}

}  // namespace qx::engine
