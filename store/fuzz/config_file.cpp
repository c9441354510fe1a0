// Reader of the configuration file's text: whatever it accepts is written
// back and read again unchanged.
#include "hollyvane/store/config_file.hpp"
#include "check.hpp"

using namespace hollyvane::store;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  auto stored = read_stored(fuzz::text_of(data, size));
  if (!stored) return 0;
  const std::string text = write_stored(*stored);
  fuzz::check(!text.empty() && text.back() == '\n', "the file ends with a line feed");
  auto again = read_stored(text);
  fuzz::check(again.ok() && again.value() == stored.value(), "the written file reads back");
  return 0;
}
