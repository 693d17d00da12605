// The connection queue of the HTTP service: a fixed pool of worker
// threads over a bounded queue. A connection that finds the queue full is
// served apart, every request of it answered 503: on a short-lived thread
// of its own while few are, else on the accepting thread.
#ifndef QX_SERVE_QUEUE_H
#define QX_SERVE_QUEUE_H

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qx::serve {

class BoundedPool : public httplib::TaskQueue {
 public:
  BoundedPool(std::size_t threads, std::size_t max_queued);
  ~BoundedPool() override;
  void enqueue(std::function<void()> fn) override;
  // Lets every queued and running connection finish, then joins.
  void shutdown() override;

 private:
  void work();
  void reject(std::function<void()> fn);
  std::mutex mutex_;
  std::condition_variable rejected_;  // signalled as a rejecting thread ends
  std::size_t rejecting_ = 0;         // rejecting threads running
  std::condition_variable ready_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  std::size_t max_queued_;
  bool stopping_ = false;
};

// Set on the thread running a connection that the queue turned away: its
// requests are answered 503 without being handled.
bool overloaded_connection();

}  // namespace qx::serve

#endif  // QX_SERVE_QUEUE_H
