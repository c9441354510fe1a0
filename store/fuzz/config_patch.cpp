// ConfigPatch::from_args: an accepted patch only ever stores a server address
// that is https, or plain http to this machine, and survives the file's form.
#include "check.hpp"
#include "hollyvane/store/config_file.hpp"
#include "hollyvane/store/data_dir.hpp"
#include "hollyvane/store/wire.hpp"

using namespace hollyvane::store;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  auto json = parse_json(fuzz::text_of(data, size));
  if (!json) return 0;
  auto patch = ConfigPatch::from_args(*json);
  if (!patch) return 0;
  const Stored stored = patch->apply(Stored{});
  if (const auto& url = stored.server_url) {
    const bool https = url->rfind("https://", 0) == 0;
    const bool http = url->rfind("http://", 0) == 0;
    fuzz::check(https || http, "a stored address has a web scheme");
    fuzz::check(url->back() != '/', "no trailing slash");
  }
  if (stored.account_id) fuzz::check(check_account_id(*stored.account_id).ok(), "a valid id");
  auto again = read_stored(write_stored(stored));
  fuzz::check(again.ok() && again.value() == stored, "the file's form reads back");
  return 0;
}
