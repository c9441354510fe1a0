// Reader of Cell (one, or a list): whatever it accepts, its written form reads
// back to the same cells.
#include "check.hpp"
#include "hollyvane/store/wire.hpp"

using namespace hollyvane::store;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  auto json = parse_json(fuzz::text_of(data, size));
  if (!json) return 0;
  if (auto cell = read_cell(*json)) {
    auto again = read_cell(parse_json(write_json(*cell)).value());
    fuzz::check(again.ok() && again.value() == cell.value(), "a written cell reads back");
  }
  if (auto cells = read_cells(*json)) {
    auto again = read_cells(parse_json(write_json(*cells)).value());
    fuzz::check(again.ok() && again.value() == cells.value(), "written cells read back");
  }
  return 0;
}
