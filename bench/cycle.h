// Hands out the entries of a list one per benchmark iteration, starting
// again at the end, so every case walks the same keys in the same order.
#ifndef QX_BENCH_CYCLE_H
#define QX_BENCH_CYCLE_H

#include <cstddef>
#include <vector>

namespace qxbench {

template <class T>
class Cycle {
 public:
  explicit Cycle(const std::vector<T> &items) : items_(items) {}
  const T &next() {
    const T &item = items_[at_];
    if (++at_ == items_.size()) at_ = 0;
    return item;
  }

 private:
  const std::vector<T> &items_;
  std::size_t at_ = 0;
};

}  // namespace qxbench

#endif  // QX_BENCH_CYCLE_H
