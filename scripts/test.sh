#!/usr/bin/env bash
# Runs every suite, even after one fails, and fails at the end if any did.
set -uo pipefail
cd "$(dirname "$0")/.."
failed=()

# Each suite's wall time is printed with its result, so a slow one shows.
run() {
  local name=$1 start=$SECONDS; shift
  echo "==> $name"
  if "$@"; then echo "==> $name: passed ($((SECONDS - start)) s)"; else echo "==> $name: FAILED ($((SECONDS - start)) s)"; failed+=("$name"); fi
}

run "C++ (store, desktop)" ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 600
run "fuzz smoke" scripts/fuzz.sh smoke
run "devservice" bash -c 'cd devservice && npm run --silent typecheck && npm test --silent'
run "devservice lint" bash -c 'cd devservice && npm run --silent lint'
run "web" bash -c 'cd web && npm test --silent'
run "scripts" bash -c 'rc=0; for t in scripts/tests/*.test.sh; do "$t" || rc=1; done; exit $rc'

if ((${#failed[@]})); then
  echo "FAILED: ${failed[*]} ($SECONDS s in all)"
  exit 1
fi
echo "all suites passed ($SECONDS s in all)"
