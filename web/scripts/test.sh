#!/usr/bin/env bash
# Runs every web suite (types, lint, unit, browser, desktop), even after one
# fails, and fails at the end if any did, so one failure never hides another.
set -uo pipefail
cd "$(dirname "$0")/.."
failed=()

run() {
  local name=$1; shift
  echo "==> web $name"
  if "$@"; then echo "==> web $name: passed"; else echo "==> web $name: FAILED"; failed+=("$name"); fi
}

run typecheck npm run --silent typecheck
run lint npm run --silent lint
run unit npm run --silent test:unit
run browser npm run --silent test:browser
if [[ -x ../build/desktop/hollyvane ]]; then
  run desktop npm run --silent test:desktop
else
  echo "desktop tests skipped: build/desktop/hollyvane is not built"
fi

if ((${#failed[@]})); then
  echo "web FAILED: ${failed[*]}"
  exit 1
fi
echo "web: all suites passed"
