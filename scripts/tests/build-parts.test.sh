#!/usr/bin/env bash
# What each make target builds: make run the app alone, make test the app and
# the test programs, make bench the app and the benchmarks.
set -uo pipefail
# shellcheck source-path=SCRIPTDIR source=checks.sh
source "$(dirname "$0")/checks.sh"
has() { grep -qx -- "$2" <<<"$1"; }
lacks() { ! grep -qx -- "$2" <<<"$1"; }

# The C++ part each make target asks scripts/build.sh for.
part_of() { make -n "$1" 2>/dev/null | sed -n 's|^scripts/build.sh \([a-z]*\)$|\1|p'; }
check "make run builds the app" test "$(part_of run)" = app
check "make bundle builds the app" test "$(part_of bundle)" = app
check "make test builds the tests" test "$(part_of test)" = tests
check "make bench builds the benchmarks" test "$(part_of bench)" = bench
check "make build builds everything" test "$(part_of build)" = all
check "an unknown part is refused" bash -c '! scripts/build.sh everything 2>/dev/null'

# The programs a fresh tree links for each part's targets.
if ! cmake -S . -B "$tmp/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$tmp/log" 2>&1; then
  cat "$tmp/log"
  echo "build-parts: the tree did not configure"
  exit 1
fi
linked() {
  ninja -C "$tmp/build" -n "$@" | sed -n 's|.*Linking CXX executable \(.*\)$|\1|p' | sort
}
app=$(linked all)
tests=$(linked all hollyvane_tests)
bench=$(linked all hollyvane_benches)

check "the app part links the app" has "$app" desktop/hollyvane
for program in store/tests/store_tests desktop/tests/desktop_tests desktop/tests/desktop_e2e_tests \
  desktop/tests/desktop_shell_tests desktop/context_generator_tests desktop/next/hollyvane; do
  check "the app part leaves out $program" lacks "$app" "$program"
  check "the tests part links $program" has "$tests" "$program"
done
for program in store/bench/bench_store store/bench/bench_copy_once desktop/bench/bench_desktop \
  desktop/bench/bare_window; do
  check "the app part leaves out $program" lacks "$app" "$program"
  check "the tests part leaves out $program" lacks "$tests" "$program"
  check "the bench part links $program" has "$bench" "$program"
done
check "the app part links only the app and what makes it" \
  test "$app" = "$(printf '%s\n' desktop/hollyvane desktop/hollyvane_context_generator)"

tally build-parts
