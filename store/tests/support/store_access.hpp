// Reaches a Store's own connection, for tests of its settings and of what a
// failing statement does inside it.
#pragma once

#include "db/store_impl.hpp"

namespace hollyvane::store {

class StoreTestAccess {
 public:
  static sqlite3* db(Store& store) { return store.impl_->db(); }
};

}  // namespace hollyvane::store
