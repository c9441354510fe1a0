// store_* and docs_*: cells, replica metadata and note-document states of the
// open store.
#include "commands/runner.hpp"
#include "hollyvane/store/cell_columns.hpp"
#include "hollyvane/store/wire.hpp"

namespace hollyvane::desktop::detail {

using store::Store;
using store::StoreResult;

// {"cells":[{…,"v":value}]}: each value sits three levels deep in the
// arguments, so every value the system allows reads.
static_assert(3 + store::kMaxValueDepth <= store::kMaxJsonDepth);
// {"key":…,"value":value}
static_assert(1 + store::kMaxValueDepth <= store::kMaxJsonDepth);

// The cells as JSON arguments ({"cells":[…]}), or a raw body of cell columns:
// the page sends large batches that way.
Outcome store_put_cells(Call& call) {
  auto cells = [&]() -> Result<std::vector<store::Cell>, Failure> {
    if (auto* raw = std::get_if<RawBody>(&call.body)) {
      auto decoded = store::decode_cell_columns(raw->bytes);
      if (!decoded) return Err(call.args.invalid("cells", decoded.error().detail()));
      return std::move(decoded).value();
    }
    HOLLYVANE_TRY_ASSIGN(nlohmann::json json, call.args.required("cells"));
    auto read = store::read_cells(json);
    if (!read) return Err(call.args.invalid("cells", read.error().detail()));
    return std::move(read).value();
  }();
  if (!cells) return Err(std::move(cells).error());
  call.state.preload().forget();
  return with_store(call.state, [&](Store& s) { return null_on_success(s.put_cells(*cells)); });
}

// {"form":"columns"} asks for the answer as cell columns (raw bytes), which
// the page reads without parsing JSON cell by cell; otherwise the JSON list.
Outcome store_all_cells(Call& call) {
  const bool columns = call.args.value_or_null("form") == "columns";
  if (auto opened = call.state.opened(); columns && opened) {
    if (auto* open = std::get_if<SharedStore>(&opened->store)) {
      if (auto ahead = call.state.preload().take_columns(*open))
        return Reply::raw(std::move(*ahead));
    }
  }
  return with_store(call.state, [columns](Store& s) -> StoreResult<Reply> {
    HOLLYVANE_TRY_ASSIGN(auto cells, s.all_cells());
    if (columns) return Reply::raw(store::encode_cell_columns(cells));
    return Reply::json(store::write_json(std::span<const store::Cell>(cells)));
  });
}

Outcome store_mark_clean(Call& call) {
  HOLLYVANE_TRY_ASSIGN(nlohmann::json json, call.args.required("pushed"));
  auto pushed = store::read_cell_clocks(json);
  if (!pushed) return Err(call.args.invalid("pushed", pushed.error().detail()));
  call.state.preload().forget();
  return with_store(call.state, [&](Store& s) { return null_on_success(s.mark_clean(*pushed)); });
}

Outcome store_mark_all_dirty(Call& call) {
  call.state.preload().forget();
  return with_store(call.state, [](Store& s) { return null_on_success(s.mark_all_dirty()); });
}

Outcome store_get_meta(Call& call) {
  HOLLYVANE_TRY_ASSIGN(std::string key, call.args.string("key"));
  return with_store(call.state, [&](Store& s) -> StoreResult<Reply> {
    HOLLYVANE_TRY_ASSIGN(auto value, s.get_meta(key));
    return Reply::json(value ? store::to_json_text(*value) : "null");
  });
}

Outcome store_set_meta(Call& call) {
  HOLLYVANE_TRY_ASSIGN(std::string key, call.args.string("key"));
  nlohmann::json value = call.args.value_or_null("value");
  return with_store(call.state, [&](Store& s) { return null_on_success(s.set_meta(key, value)); });
}

Outcome docs_put(Call& call) {
  HOLLYVANE_TRY_ASSIGN(nlohmann::json json, call.args.required("meta"));
  auto meta = store::read_doc_meta(json);
  if (!meta) return Err(call.args.invalid("meta", meta.error().detail()));
  HOLLYVANE_TRY_ASSIGN(std::string text, call.args.string("state"));
  auto bytes = store::decode_base64(text);
  if (!bytes) return Err(invalid_args(bytes.error().text()));
  return with_store(call.state,
                    [&](Store& s) { return null_on_success(s.put_doc(*meta, *bytes)); });
}

// A note without a stored state answers null: absence is a value here, not
// a failure.
Outcome docs_get_state(Call& call) {
  HOLLYVANE_TRY_ASSIGN(std::string id, call.args.string("id"));
  return with_store(call.state, [&](Store& s) -> StoreResult<Reply> {
    HOLLYVANE_TRY_ASSIGN(auto bytes, s.doc_state(id));
    if (!bytes) return Reply::null();
    std::string out;
    store::append_json_string(out, store::encode_base64(*bytes));
    return Reply::json(std::move(out));
  });
}

Outcome docs_list(Call& call) {
  return with_store(call.state, [](Store& s) -> StoreResult<Reply> {
    HOLLYVANE_TRY_ASSIGN(auto metas, s.list_docs());
    return Reply::json(store::write_json(std::span<const store::DocMeta>(metas)));
  });
}

Outcome docs_delete(Call& call) {
  HOLLYVANE_TRY_ASSIGN(std::string id, call.args.string("id"));
  return with_store(call.state, [&](Store& s) { return null_on_success(s.delete_doc(id)); });
}

}  // namespace hollyvane::desktop::detail
