// The fuzzers' one assertion: a broken invariant aborts, so libFuzzer keeps
// the input as a crasher.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace hollyvane::store::fuzz {

inline void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

inline std::string_view text_of(const unsigned char* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace hollyvane::store::fuzz
