// files_*: the attachment file store of the open location.
#include "commands/chunk_headers.hpp"
#include "commands/runner.hpp"
#include "hollyvane/store/wire.hpp"

namespace hollyvane::desktop::detail {

using store::FileStore;
using store::StoreResult;

Outcome files_put(Call& call) {
  auto* raw = std::get_if<RawBody>(&call.body);
  if (!raw) return Err(invalid_args("files_put expects the file bytes as a raw body"));
  auto headers = read_chunk_headers(*raw);
  if (!headers) return Err(invalid_args(std::move(headers).error()));
  return with_files(call.state, [&](FileStore& files) -> StoreResult<Reply> {
    HOLLYVANE_TRY_ASSIGN(auto progress,
                         files.write_chunk(headers->hash, headers->offset, headers->size,
                                           headers->pending, raw->bytes));
    return Reply::json(store::write_json(progress));
  });
}

Outcome files_get(Call& call) {
  HOLLYVANE_TRY_ASSIGN(std::string hash, call.args.string("hash"));
  HOLLYVANE_TRY_ASSIGN(auto offset, call.args.optional_u64("offset"));
  HOLLYVANE_TRY_ASSIGN(auto length, call.args.optional_u64("length"));
  return with_files(call.state, [&](FileStore& files) -> StoreResult<Reply> {
    HOLLYVANE_TRY_ASSIGN(auto bytes, files.read(hash, offset.value_or(0), length));
    // The answer is raw bytes, which cannot say "none": absence is a failure.
    if (!bytes) return Err(store::StoreError::not_found("not found"));
    return Reply::raw(std::move(*bytes));
  });
}

Outcome files_stat(Call& call) {
  HOLLYVANE_TRY_ASSIGN(std::string hash, call.args.string("hash"));
  return with_files(call.state, [&](FileStore& files) -> StoreResult<Reply> {
    HOLLYVANE_TRY_ASSIGN(auto info, files.stat(hash));
    return Reply::json(info ? store::write_json(*info) : "null");
  });
}

Outcome files_list(Call& call) {
  return with_files(call.state, [](FileStore& files) -> StoreResult<Reply> {
    HOLLYVANE_TRY_ASSIGN(auto infos, files.list());
    return Reply::json(store::write_json(std::span<const store::FileInfo>(infos)));
  });
}

Outcome files_set_pending(Call& call) {
  HOLLYVANE_TRY_ASSIGN(std::string hash, call.args.string("hash"));
  HOLLYVANE_TRY_ASSIGN(bool pending, call.args.boolean("pending"));
  return with_files(call.state, [&](FileStore& files) {
    return null_on_success(files.set_pending(hash, pending));
  });
}

Outcome files_delete(Call& call) {
  HOLLYVANE_TRY_ASSIGN(std::string hash, call.args.string("hash"));
  return with_files(call.state,
                    [&](FileStore& files) { return null_on_success(files.remove(hash)); });
}

}  // namespace hollyvane::desktop::detail
