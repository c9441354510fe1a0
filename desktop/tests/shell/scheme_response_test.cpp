// Releasing an answer's body: after a large one, the pages malloc holds free
// go back to the system; after a small one, malloc is left as it is.
#include "shell/scheme_response.hpp"

#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace hollyvane::desktop {
namespace {

constexpr std::size_t kMiB = 1024 * 1024;
constexpr std::size_t kStranded = 32 * kMiB;

// Resident bytes of this process.
std::size_t resident() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long size = 0, pages = 0;
  const int read = std::fscanf(f, "%lu %lu", &size, &pages);
  std::fclose(f);
  return read == 2 ? pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

// Many small blocks written and freed on a thread of their own, below one
// block still in use: malloc keeps their pages resident, as it keeps those of
// the cells a bulk read builds and drops. Returns the block in use.
void* strand() {
  void* pin = nullptr;
  std::thread([&pin] {
    std::vector<void*> blocks;
    for (std::size_t made = 0; made < kStranded; made += 512) {
      void* block = std::malloc(512);
      std::memset(block, 1, 512);
      blocks.push_back(block);
    }
    pin = std::malloc(512);
    for (void* block : blocks)
      std::free(block);
  }).join();
  return pin;
}

TEST(ReleaseBody, TrimsAfterLargeBodiesOnly) {
  struct Case {
    std::size_t body;
    bool trims;
  };
  for (const Case& c : {Case{1024, false}, Case{kTrimAfter - 1, false}, Case{kTrimAfter, true},
                        Case{8 * kMiB, true}}) {
    SCOPED_TRACE(testing::Message() << "a body of " << c.body << " bytes");
    malloc_trim(0);
    void* pin = strand();
    auto* body = new std::vector<std::uint8_t>(c.body, 1);
    const std::size_t before = resident();
    release_body(body);
    const std::size_t after = resident();
    const std::size_t dropped = before > after ? before - after : 0;
    if (c.trims)
      EXPECT_GE(dropped, kStranded * 3 / 4);
    else
      EXPECT_LT(dropped, kStranded / 4);
    std::free(pin);
  }
  malloc_trim(0);
}

}  // namespace
}  // namespace hollyvane::desktop
