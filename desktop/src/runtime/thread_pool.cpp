/*
 * Workers share one queue under a mutex and sleep on a condition variable until a task arrives or
 * the pool stops. Tasks leave the queue in the order they came, but with several workers they may
 * finish in another.
 */
#include "runtime/thread_pool.hpp"

#include <cstdio>
#include <exception>

namespace hollyvane::desktop {

ThreadPool::ThreadPool(std::size_t threads) {
  if (threads == 0) threads = 1;
  workers_.reserve(threads);
  for (std::size_t i = 0; i < threads; ++i)
    workers_.emplace_back([this] { work(); });
}

ThreadPool::~ThreadPool() {
  {
    // Setting the flag under the lock keeps a worker that is just about to wait from missing the
    // wake-up.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (auto& worker : workers_)
    worker.join();
}

bool ThreadPool::spawn(Task task) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    queue_.push_back(std::move(task));
  }
  ready_.notify_one();
  return true;
}

void ThreadPool::work() {
  for (;;) {
    Task task;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, and nothing left to run
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    // The lock is released by now, so a task may itself call spawn.
    try {
      task();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "hollyvane: a background task failed: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "hollyvane: a background task failed\n");
    }
  }
}

}  // namespace hollyvane::desktop
