// Random input for randomized tests, always from a seed the test names: a
// failing run is replayed by setting HOLLYVANE_SEED to the seed its failure
// printed, as in the web tests. Shared by the store's and the desktop's tests.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace hollyvane::testkit {

// Bytes of a given size, the same for the same seed.
inline std::vector<std::uint8_t> seeded_bytes(std::size_t size, std::uint32_t seed) {
  std::mt19937 engine(seed);
  std::vector<std::uint8_t> out(size);
  for (auto& b : out)
    b = static_cast<std::uint8_t>(engine());
  return out;
}

// A random engine for one test. Seeded from HOLLYVANE_SEED when it is set,
// otherwise afresh; while it lives, every failure of the test names the
// seed. Use it as `rng()` or as the generator of a distribution.
class SeededRandom {
 public:
  using result_type = std::mt19937::result_type;

  SeededRandom() : SeededRandom(initial_seed()) {}
  explicit SeededRandom(std::uint32_t seed)
      : seed_(seed),
        engine_(seed),
        trace_(__FILE__, __LINE__,
               "seed " + std::to_string(seed) +
                   " (replay with HOLLYVANE_SEED=" + std::to_string(seed) + ")") {}
  SeededRandom(const SeededRandom&) = delete;
  SeededRandom& operator=(const SeededRandom&) = delete;

  std::uint32_t seed() const { return seed_; }

  result_type operator()() { return engine_(); }
  static constexpr result_type min() { return std::mt19937::min(); }
  static constexpr result_type max() { return std::mt19937::max(); }

  // The next `size` random bytes.
  std::vector<std::uint8_t> bytes(std::size_t size) {
    std::vector<std::uint8_t> out(size);
    for (auto& b : out)
      b = static_cast<std::uint8_t>(engine_());
    return out;
  }

 private:
  static std::uint32_t initial_seed() {
    if (const char* given = std::getenv("HOLLYVANE_SEED")) {
      return static_cast<std::uint32_t>(std::strtoul(given, nullptr, 10));
    }
    return std::random_device{}();
  }

  std::uint32_t seed_;
  std::mt19937 engine_;
  ::testing::ScopedTrace trace_;
};

}  // namespace hollyvane::testkit
