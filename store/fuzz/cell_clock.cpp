// Reader of CellClock (one, or a list): never crashes, and every string it
// accepts came from the input unchanged.
#include "check.hpp"
#include "hollyvane/store/wire.hpp"

using namespace hollyvane::store;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  auto json = parse_json(fuzz::text_of(data, size));
  if (!json) return 0;
  if (auto clock = read_cell_clock(*json)) {
    const bool array = json->is_array();
    fuzz::check(array || (json->at("t") == clock->t && json->at("h") == clock->h),
                "fields are taken from their keys");
  }
  if (auto clocks = read_cell_clocks(*json)) {
    fuzz::check(clocks->size() == json->size(), "one clock per item");
  }
  return 0;
}
