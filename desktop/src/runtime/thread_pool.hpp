// The blocking pool of the command runtime: a fixed set of worker threads that
// run the commands' tasks (and all their disk work) off the main thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace hollyvane::desktop {

class ThreadPool {
 public:
  using Task = std::function<void()>;

  explicit ThreadPool(std::size_t threads);
  // Runs the tasks already queued, then joins the workers.
  ~ThreadPool();

  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // Queues a task. False when the pool is stopping (the task is dropped).
  // A task must not throw; an escaping exception is reported on standard
  // error and the worker goes on.
  bool spawn(Task task);

  std::size_t size() const { return workers_.size(); }

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Task> queue_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace hollyvane::desktop
