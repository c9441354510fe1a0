// files_*: the attachment file store of the open location.
#include "commands/chunk_headers.hpp"
#include "commands/runner.hpp"
#include "hollyvane/store/wire.hpp"

namespace hollyvane::desktop::detail {

namespace {

using store::FileStore;
using store::StoreResult;

Answer files_put(AppState& state, Body& body) {
  auto* raw = std::get_if<RawBody>(&body);
  if (!raw) return Err(std::string("files_put expects the file bytes as a raw body"));
  HOLLYVANE_TRY_ASSIGN(ChunkHeaders headers, read_chunk_headers(*raw));
  return with_files(state, [&](FileStore& files) -> StoreResult<Reply> {
    HOLLYVANE_TRY_ASSIGN(
        auto progress,
        files.write_chunk(headers.hash, headers.offset, headers.size, headers.pending, raw->bytes));
    return Reply::json(store::write_json(progress));
  });
}

Answer files_get(AppState& state, const Args& args) {
  HOLLYVANE_TRY_ASSIGN(std::string hash, args.string("hash"));
  HOLLYVANE_TRY_ASSIGN(auto offset, args.optional_u64("offset"));
  HOLLYVANE_TRY_ASSIGN(auto length, args.optional_u64("length"));
  return with_files(state, [&](FileStore& files) -> StoreResult<Reply> {
    HOLLYVANE_TRY_ASSIGN(auto bytes, files.read(hash, offset.value_or(0), length));
    if (!bytes) return Err(store::StoreError::message("not found"));
    return Reply::raw(std::move(*bytes));
  });
}

Answer files_stat(AppState& state, const Args& args) {
  HOLLYVANE_TRY_ASSIGN(std::string hash, args.string("hash"));
  return with_files(state, [&](FileStore& files) -> StoreResult<Reply> {
    HOLLYVANE_TRY_ASSIGN(auto info, files.stat(hash));
    return Reply::json(info ? store::write_json(*info) : "null");
  });
}

Answer files_list(AppState& state) {
  return with_files(state, [](FileStore& files) -> StoreResult<Reply> {
    HOLLYVANE_TRY_ASSIGN(auto infos, files.list());
    return Reply::json(store::write_json(std::span<const store::FileInfo>(infos)));
  });
}

Answer files_set_pending(AppState& state, const Args& args) {
  HOLLYVANE_TRY_ASSIGN(std::string hash, args.string("hash"));
  HOLLYVANE_TRY_ASSIGN(bool pending, args.boolean("pending"));
  return with_files(
      state, [&](FileStore& files) { return null_on_success(files.set_pending(hash, pending)); });
}

Answer files_delete(AppState& state, const Args& args) {
  HOLLYVANE_TRY_ASSIGN(std::string hash, args.string("hash"));
  return with_files(state, [&](FileStore& files) { return null_on_success(files.remove(hash)); });
}

}  // namespace

Answer run_files_command(std::string_view name, AppState& state, const Args& args, Body& body) {
  if (name == "files_put") return files_put(state, body);
  if (name == "files_get") return files_get(state, args);
  if (name == "files_stat") return files_stat(state, args);
  if (name == "files_list") return files_list(state);
  if (name == "files_set_pending") return files_set_pending(state, args);
  if (name == "files_delete") return files_delete(state, args);
  return Err("command " + std::string(name) + " not found");
}

}  // namespace hollyvane::desktop::detail
