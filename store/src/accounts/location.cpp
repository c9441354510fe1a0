// Account ids, locations and private directories.
#include <algorithm>

#include <sys/stat.h>

#include <fmt/format.h>

#include "hollyvane/store/data_dir.hpp"
#include "hollyvane/store/wire.hpp"

namespace hollyvane::store {

StoreResult<void> check_account_id(std::string_view id) {
  // The id is used as a directory name, so the set leaves out '/' and '.': "a_b-1" passes, "..",
  // "a/b" and the empty id do not.
  const bool ok = !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
  });
  if (ok) return {};
  return Err(StoreError::message(fmt::format("invalid account id {}", debug_quote(id))));
}

StoreResult<void> private_dir(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) return Err(StoreError::io(ec));
  // Set explicitly because creation is subject to the umask and leaves an existing directory's
  // mode as it was.
  if (::chmod(path.c_str(), 0700) != 0) return Err(StoreError::io_errno(errno));
  return {};
}

StoreResult<Location> Location::account(std::string_view id) {
  HOLLYVANE_TRY(check_account_id(id));
  return Location(std::string(id));
}

StoreResult<Location> Location::from_id(std::optional<std::string_view> id) {
  // Only an absent id means the account-less store; an empty string goes to the check and is
  // refused.
  if (!id) return legacy();
  return account(*id);
}

}  // namespace hollyvane::store
