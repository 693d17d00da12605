// The bounded worker pool behind the HTTP server's connections.
#include "queue.h"

#include <system_error>

namespace qx::serve {
namespace {
thread_local bool t_overloaded = false;
// Threads answering 503 at once; past that the accepting thread does it
// (bounded by the read timeout), which also slows the flood of accepts.
constexpr std::size_t kMaxRejecting = 16;
}  // namespace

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
  reject(std::move(fn));
}

void BoundedPool::reject(std::function<void()> fn) {
  auto answer = [](std::function<void()> &f) {
    t_overloaded = true;
    f();
    t_overloaded = false;
  };
  std::unique_lock lock(mutex_);
  if (rejecting_ < kMaxRejecting) {
    ++rejecting_;
    try {
      std::thread([this, job = fn, answer]() mutable {
        answer(job);
        job = nullptr;
        std::lock_guard done(mutex_);
        --rejecting_;
        rejected_.notify_all();
      }).detach();
      return;
    } catch (const std::system_error &) {
      --rejecting_;  // no thread to be had: answered here below
    }
  }
  lock.unlock();
  answer(fn);
}

void BoundedPool::shutdown() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (auto &t : threads_) t.join();
  threads_.clear();
  std::unique_lock lock(mutex_);
  rejected_.wait(lock, [&] { return rejecting_ == 0; });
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
