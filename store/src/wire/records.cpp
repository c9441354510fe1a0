/*
 * Gives counts and open kinds a printable form; doubled braces in the fmt pattern print as single
 * ones, and a kind matching no named case reads "none".
 */
#include "hollyvane/store/records.hpp"

#include <fmt/core.h>

namespace hollyvane::store {

std::string to_string(const Counts& counts) {
  return fmt::format("Counts {{ cells: {}, doc_meta: {}, doc_state: {} }}", counts.cells,
                     counts.doc_meta, counts.doc_state);
}

std::string_view to_string(OpenKind kind) {
  switch (kind) {
    case OpenKind::Legacy:
      return "legacy";
    case OpenKind::Account:
      return "account";
    case OpenKind::None:
      break;
  }
  return "none";
}

}  // namespace hollyvane::store
