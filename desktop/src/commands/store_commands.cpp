// store_* and docs_*: cells, replica metadata and note-document states of the
// open store.
#include "commands/runner.hpp"
#include "hollyvane/store/wire.hpp"

namespace hollyvane::desktop::detail {

namespace {

using store::Store;
using store::StoreResult;

Answer put_cells(AppState& state, const Args& args) {
  HOLLYVANE_TRY_ASSIGN(nlohmann::json json, args.required("cells"));
  auto cells = store::read_cells(json);
  if (!cells) return Err(args.invalid("cells", cells.error().detail()));
  return with_store(state, [&](Store& s) { return null_on_success(s.put_cells(*cells)); });
}

Answer all_cells(AppState& state) {
  return with_store(state, [](Store& s) -> StoreResult<Reply> {
    HOLLYVANE_TRY_ASSIGN(auto cells, s.all_cells());
    return Reply::json(store::write_json(std::span<const store::Cell>(cells)));
  });
}

Answer mark_clean(AppState& state, const Args& args) {
  HOLLYVANE_TRY_ASSIGN(nlohmann::json json, args.required("pushed"));
  auto pushed = store::read_cell_clocks(json);
  if (!pushed) return Err(args.invalid("pushed", pushed.error().detail()));
  return with_store(state, [&](Store& s) { return null_on_success(s.mark_clean(*pushed)); });
}

Answer get_meta(AppState& state, const Args& args) {
  HOLLYVANE_TRY_ASSIGN(std::string key, args.string("key"));
  return with_store(state, [&](Store& s) -> StoreResult<Reply> {
    HOLLYVANE_TRY_ASSIGN(auto value, s.get_meta(key));
    return Reply::json(value ? store::to_json_text(*value) : "null");
  });
}

Answer set_meta(AppState& state, const Args& args) {
  HOLLYVANE_TRY_ASSIGN(std::string key, args.string("key"));
  nlohmann::json value = args.value_or_null("value");
  return with_store(state, [&](Store& s) { return null_on_success(s.set_meta(key, value)); });
}

Answer docs_put(AppState& state, const Args& args) {
  HOLLYVANE_TRY_ASSIGN(nlohmann::json json, args.required("meta"));
  auto meta = store::read_doc_meta(json);
  if (!meta) return Err(args.invalid("meta", meta.error().detail()));
  HOLLYVANE_TRY_ASSIGN(std::string text, args.string("state"));
  auto bytes = store::decode_base64(text);
  if (!bytes) return Err(bytes.error().text());
  return with_store(state, [&](Store& s) { return null_on_success(s.put_doc(*meta, *bytes)); });
}

Answer docs_get_state(AppState& state, const Args& args) {
  HOLLYVANE_TRY_ASSIGN(std::string id, args.string("id"));
  return with_store(state, [&](Store& s) -> StoreResult<Reply> {
    HOLLYVANE_TRY_ASSIGN(auto bytes, s.doc_state(id));
    if (!bytes) return Reply::null();
    std::string out;
    store::append_json_string(out, store::encode_base64(*bytes));
    return Reply::json(std::move(out));
  });
}

Answer docs_list(AppState& state) {
  return with_store(state, [](Store& s) -> StoreResult<Reply> {
    HOLLYVANE_TRY_ASSIGN(auto metas, s.list_docs());
    return Reply::json(store::write_json(std::span<const store::DocMeta>(metas)));
  });
}

Answer docs_delete(AppState& state, const Args& args) {
  HOLLYVANE_TRY_ASSIGN(std::string id, args.string("id"));
  return with_store(state, [&](Store& s) { return null_on_success(s.delete_doc(id)); });
}

}  // namespace

Answer run_store_command(std::string_view name, AppState& state, const Args& args) {
  if (name == "store_put_cells") return put_cells(state, args);
  if (name == "store_all_cells") return all_cells(state);
  if (name == "store_mark_clean") return mark_clean(state, args);
  if (name == "store_mark_all_dirty") {
    return with_store(state, [](Store& s) { return null_on_success(s.mark_all_dirty()); });
  }
  if (name == "store_get_meta") return get_meta(state, args);
  if (name == "store_set_meta") return set_meta(state, args);
  if (name == "docs_put") return docs_put(state, args);
  if (name == "docs_get_state") return docs_get_state(state, args);
  if (name == "docs_list") return docs_list(state);
  if (name == "docs_delete") return docs_delete(state, args);
  return Err("command " + std::string(name) + " not found");
}

}  // namespace hollyvane::desktop::detail
