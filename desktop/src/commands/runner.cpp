#include "commands/runner.hpp"

#include <cstdio>
#include <new>
#include <system_error>

namespace hollyvane::desktop::detail {

std::string describe(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::bad_alloc&) {
    return "out of memory";
  } catch (const std::system_error& e) {
    return e.code().message();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "hollyvane: a command task failed: %s\n", e.what());
    return "unexpected error";
  } catch (...) {
    return "unknown failure";
  }
}

Failure failure_of(const store::StoreError& error) {
  const bool missing = error.kind() == store::StoreError::Kind::NotFound;
  return {missing ? ErrorCode::NotFound : ErrorCode::Failed, error.text()};
}

}  // namespace hollyvane::desktop::detail
