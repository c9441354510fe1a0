// Errors as values: a Result holds either a value or an error, never both.
//
//   Result<int, std::string> parse(std::string_view s);
//   return 42;                      // success
//   return Err(std::string("bad")); // failure
//
//   HOLLYVANE_TRY(write_all(fd, data));            // return the error, if any
//   HOLLYVANE_TRY_ASSIGN(auto n, parse(text));     // unwrap or return the error
//
// Reading the value of a failed Result (or the error of a successful one) is a
// programming error: it prints a line to standard error and aborts.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace hollyvane {

// The error side of a Result, so that a value and an error of the same type
// can still be told apart at construction.
template <class E>
class Err {
 public:
  explicit Err(E error) : error_(std::move(error)) {}

  E& error() & { return error_; }
  const E& error() const& { return error_; }
  E&& error() && { return std::move(error_); }

 private:
  E error_;
};

template <class E>
Err(E) -> Err<E>;

namespace detail {

[[noreturn]] inline void bad_result_access(const char* what) {
  std::fputs("hollyvane: ", stderr);
  std::fputs(what, stderr);
  std::fputc('\n', stderr);
  std::abort();
}

template <class T>
struct is_err : std::false_type {};
template <class E>
struct is_err<Err<E>> : std::true_type {};

}  // namespace detail

template <class T, class E>
class Result;

namespace detail {
template <class T>
struct is_result : std::false_type {};
template <class T, class E>
struct is_result<Result<T, E>> : std::true_type {};
}  // namespace detail

template <class T, class E>
class [[nodiscard]] Result {
  static_assert(!std::is_reference_v<T> && !std::is_reference_v<E>);

 public:
  using value_type = T;
  using error_type = E;

  // Success, from anything a T can be made of (a T, a string literal for a
  // std::string, …).
  template <class U = T>
  requires(std::is_constructible_v<T, U&&> && !detail::is_result<std::remove_cvref_t<U>>::value &&
           !detail::is_err<std::remove_cvref_t<U>>::value) Result(U&& value)
      : storage_(std::in_place_index<0>, std::forward<U>(value)) {}

  // Failure.
  template <class G>
  requires std::is_constructible_v<E, G&&> Result(Err<G> error)
      : storage_(std::in_place_index<1>, std::move(error).error()) {}

  bool ok() const noexcept { return storage_.index() == 0; }
  explicit operator bool() const noexcept { return ok(); }

  T& value() & {
    check_value();
    return *std::get_if<0>(&storage_);
  }
  const T& value() const& {
    check_value();
    return *std::get_if<0>(&storage_);
  }
  T&& value() && {
    check_value();
    return std::move(*std::get_if<0>(&storage_));
  }

  E& error() & {
    check_error();
    return *std::get_if<1>(&storage_);
  }
  const E& error() const& {
    check_error();
    return *std::get_if<1>(&storage_);
  }
  E&& error() && {
    check_error();
    return std::move(*std::get_if<1>(&storage_));
  }

  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  template <class U>
  T value_or(U&& fallback) const& {
    return ok() ? value() : static_cast<T>(std::forward<U>(fallback));
  }
  template <class U>
  T value_or(U&& fallback) && {
    return ok() ? std::move(*this).value() : static_cast<T>(std::forward<U>(fallback));
  }

  // f(T) -> U gives Result<U, E>.
  template <class F>
  auto map(F&& f) && -> Result<std::invoke_result_t<F, T&&>, E> {
    using U = std::invoke_result_t<F, T&&>;
    if (!ok()) return Err(std::move(*this).error());
    if constexpr (std::is_void_v<U>) {
      std::invoke(std::forward<F>(f), std::move(*this).value());
      return {};
    } else {
      return std::invoke(std::forward<F>(f), std::move(*this).value());
    }
  }

  // f(T) -> Result<U, E>.
  template <class F>
  auto and_then(F&& f) && -> std::invoke_result_t<F, T&&> {
    static_assert(detail::is_result<std::invoke_result_t<F, T&&>>::value,
                  "and_then needs a function that returns a Result");
    if (!ok()) return Err(std::move(*this).error());
    return std::invoke(std::forward<F>(f), std::move(*this).value());
  }

  // f(E) -> G gives Result<T, G>.
  template <class F>
  auto map_error(F&& f) && -> Result<T, std::invoke_result_t<F, E&&>> {
    if (ok()) return std::move(*this).value();
    return Err(std::invoke(std::forward<F>(f), std::move(*this).error()));
  }

 private:
  void check_value() const {
    if (!ok()) detail::bad_result_access("value() of a failed Result");
  }
  void check_error() const {
    if (ok()) detail::bad_result_access("error() of a successful Result");
  }

  std::variant<T, E> storage_;
};

template <class E>
class [[nodiscard]] Result<void, E> {
  static_assert(!std::is_reference_v<E>);

 public:
  using value_type = void;
  using error_type = E;

  Result() = default;

  template <class G>
  requires std::is_constructible_v<E, G&&> Result(Err<G> error)
      : error_(std::in_place, std::move(error).error()) {}

  bool ok() const noexcept { return !error_.has_value(); }
  explicit operator bool() const noexcept { return ok(); }

  void value() const {
    if (!ok()) detail::bad_result_access("value() of a failed Result");
  }

  E& error() & {
    check_error();
    return *error_;
  }
  const E& error() const& {
    check_error();
    return *error_;
  }
  E&& error() && {
    check_error();
    return std::move(*error_);
  }

  // f() -> U gives Result<U, E>.
  template <class F>
  auto map(F&& f) && -> Result<std::invoke_result_t<F>, E> {
    using U = std::invoke_result_t<F>;
    if (!ok()) return Err(std::move(*this).error());
    if constexpr (std::is_void_v<U>) {
      std::invoke(std::forward<F>(f));
      return {};
    } else {
      return std::invoke(std::forward<F>(f));
    }
  }

  // f() -> Result<U, E>.
  template <class F>
  auto and_then(F&& f) && -> std::invoke_result_t<F> {
    static_assert(detail::is_result<std::invoke_result_t<F>>::value,
                  "and_then needs a function that returns a Result");
    if (!ok()) return Err(std::move(*this).error());
    return std::invoke(std::forward<F>(f));
  }

  template <class F>
  auto map_error(F&& f) && -> Result<void, std::invoke_result_t<F, E&&>> {
    if (ok()) return {};
    return Err(std::invoke(std::forward<F>(f), std::move(*this).error()));
  }

 private:
  void check_error() const {
    if (ok()) detail::bad_result_access("error() of a successful Result");
  }

  std::optional<E> error_;
};

}  // namespace hollyvane

#define HOLLYVANE_CONCAT_INNER_(a, b) a##b
#define HOLLYVANE_CONCAT_(a, b) HOLLYVANE_CONCAT_INNER_(a, b)

// Evaluates a Result-returning expression; on failure returns its error from
// the enclosing function (whose Result may hold another value type).
#define HOLLYVANE_TRY(...)                                                                         \
  do {                                                                                             \
    auto&& hollyvane_try_result_ = (__VA_ARGS__);                                                  \
    if (!hollyvane_try_result_) return ::hollyvane::Err(std::move(hollyvane_try_result_).error()); \
  } while (0)

// HOLLYVANE_TRY_ASSIGN(auto x, expr): declares or assigns the value of a
// successful Result, or returns its error from the enclosing function.
#define HOLLYVANE_TRY_ASSIGN(lhs, ...) \
  HOLLYVANE_TRY_ASSIGN_(HOLLYVANE_CONCAT_(hollyvane_try_, __LINE__), lhs, __VA_ARGS__)
#define HOLLYVANE_TRY_ASSIGN_(tmp, lhs, ...)                 \
  auto tmp = (__VA_ARGS__);                                  \
  if (!tmp) return ::hollyvane::Err(std::move(tmp).error()); \
  lhs = std::move(tmp).value()
