// The one error type of the local store. Every store, file-store, account and
// configuration operation fails with one of its kinds. The page sees the
// display text, and whether the thing asked for does not exist (NotFound);
// nothing else is told apart by the callers.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "hollyvane/result.hpp"

namespace hollyvane::store {

class StoreError {
 public:
  enum class Kind {
    Database,  // "database error: {}" with SQLite's message
    Json,      // "invalid JSON: {}" with the reader's message
    Io,        // "file error: {}" with the system's message
    Message,   // a plain text, shown as it is
    NotFound,  // a plain text, shown as it is: the file or data asked for is not there
  };

  static StoreError database(std::string detail) { return {Kind::Database, std::move(detail)}; }
  static StoreError json(std::string detail) { return {Kind::Json, std::move(detail)}; }
  static StoreError io(std::string detail) { return {Kind::Io, std::move(detail)}; }
  // A file error from an errno value or an error code: the system's text.
  static StoreError io_errno(int errno_value);
  static StoreError io(const std::error_code& code);
  static StoreError message(std::string text) { return {Kind::Message, std::move(text)}; }
  static StoreError not_found(std::string text) { return {Kind::NotFound, std::move(text)}; }

  Kind kind() const noexcept { return kind_; }
  // SQLite's, the reader's or the system's message, or the plain text.
  const std::string& detail() const noexcept { return detail_; }
  // The display text: what crosses the command bridge.
  std::string text() const;

  bool operator==(const StoreError&) const = default;

 private:
  StoreError(Kind kind, std::string detail) : kind_(kind), detail_(std::move(detail)) {}

  Kind kind_;
  std::string detail_;
};

// The store error under the name its callers use for it.
using Error = StoreError;

template <class T>
using StoreResult = Result<T, StoreError>;

std::ostream& operator<<(std::ostream& out, const StoreError& error);

}  // namespace hollyvane::store

template <>
struct fmt::formatter<hollyvane::store::StoreError> : fmt::formatter<std::string_view> {
  template <class FormatContext>
  auto format(const hollyvane::store::StoreError& error, FormatContext& ctx) const {
    return fmt::formatter<std::string_view>::format(error.text(), ctx);
  }
};
