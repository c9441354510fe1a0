// Objects the page holds by number between calls (a found release, the
// downloaded archive): the shell's resource table. The page closes what it
// no longer needs with "plugin:resources|close". Thread-safe.
#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace hollyvane::desktop {

class Resources {
 public:
  template <class T>
  std::uint32_t add(std::shared_ptr<T> value) {
    std::lock_guard lock(mutex_);
    const std::uint32_t rid = next_++;
    items_.emplace(rid, std::any(std::move(value)));
    return rid;
  }

  // The object under `rid` when it is of type T; else null.
  template <class T>
  std::shared_ptr<T> get(std::uint32_t rid) const {
    std::lock_guard lock(mutex_);
    auto it = items_.find(rid);
    if (it == items_.end()) return nullptr;
    const auto* held = std::any_cast<std::shared_ptr<T>>(&it->second);
    return held ? *held : nullptr;
  }

  // False when nothing is held under `rid`.
  bool close(std::uint32_t rid) {
    std::lock_guard lock(mutex_);
    return items_.erase(rid) > 0;
  }

  std::size_t size() const {
    std::lock_guard lock(mutex_);
    return items_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::uint32_t next_ = 1;
  std::map<std::uint32_t, std::any> items_;
};

}  // namespace hollyvane::desktop
