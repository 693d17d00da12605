// The bounded worker pool behind the HTTP server's connections.
#include "queue.h"

namespace qx::serve {
namespace {
thread_local bool t_overloaded = false;
}

bool overloaded_connection() { return t_overloaded; }

BoundedPool::BoundedPool(std::size_t threads, std::size_t max_queued)
    : max_queued_(max_queued) {
  for (std::size_t i = 0; i < threads; ++i)
    threads_.emplace_back([this] { work(); });
}

BoundedPool::~BoundedPool() {
  if (!threads_.empty()) shutdown();
}

void BoundedPool::enqueue(std::function<void()> fn) {
  {
    std::lock_guard lock(mutex_);
    if (jobs_.size() < max_queued_ && !stopping_) {
      jobs_.push_back(std::move(fn));
      ready_.notify_one();
      return;
    }
  }
  // Full: the connection is served here, marked, so that it gets a 503
  // (read and write timeouts bound how long that takes).
  t_overloaded = true;
  fn();
  t_overloaded = false;
}

void BoundedPool::shutdown() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (auto &t : threads_) t.join();
  threads_.clear();
}

void BoundedPool::work() {
  for (;;) {
    std::function<void()> fn;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;
      fn = std::move(jobs_.front());
      jobs_.pop_front();
    }
    fn();
  }
}

}  // namespace qx::serve
