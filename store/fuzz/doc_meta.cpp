// Reader of DocMeta: whatever it accepts, its written form reads back to the
// same meta (state vector bytes included).
#include "check.hpp"
#include "hollyvane/store/wire.hpp"

using namespace hollyvane::store;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  auto json = parse_json(fuzz::text_of(data, size));
  if (!json) return 0;
  auto meta = read_doc_meta(*json);
  if (!meta) return 0;
  auto again = read_doc_meta(parse_json(write_json(*meta)).value());
  fuzz::check(again.ok() && again.value() == meta.value(), "a written meta reads back");
  return 0;
}
