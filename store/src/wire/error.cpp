/*
 * Builds I/O errors from errno values or error codes and turns a StoreError into printable text:
 * database, JSON and file errors get a prefix before their detail, while the Message and NotFound
 * kinds show the detail alone.
 */
#include "hollyvane/store/error.hpp"

#include <cstring>
#include <ostream>

namespace hollyvane::store {

StoreError StoreError::io_errno(int errno_value) {
  return io(std::generic_category().message(errno_value));
}

StoreError StoreError::io(const std::error_code& code) {
  return io(code.message());
}

std::string StoreError::text() const {
  switch (kind_) {
    case Kind::Database:
      return "database error: " + detail_;
    case Kind::Json:
      return "invalid JSON: " + detail_;
    case Kind::Io:
      return "file error: " + detail_;
    case Kind::Message:
    case Kind::NotFound:
      break;
  }
  return detail_;
}

std::ostream& operator<<(std::ostream& out, const StoreError& error) {
  return out << error.text();
}

}  // namespace hollyvane::store
