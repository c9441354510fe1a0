#!/usr/bin/env bash
# Runs every suite, even after one fails, and fails at the end if any did.
set -uo pipefail
cd "$(dirname "$0")/.."
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# Each suite's wall time is printed with its result, so a slow one shows. Its
# output is kept too, so the failures can be named again at the very end, where
# a reader of a long log (or of its tail only) looks first. Failures are noted
# in a file, since a suite may run in a lane of its own (a subshell).
run() {
  local name=$1 start=$SECONDS rc log; shift
  log=$(mktemp "$logs/suite.XXXXXX")
  echo "==> $name"
  "$@" 2>&1 | tee "$log"
  rc=${PIPESTATUS[0]}
  if ((rc == 0)); then
    echo "==> $name: passed ($((SECONDS - start)) s)"
    rm -f "$log"
  else
    echo "==> $name: FAILED ($((SECONDS - start)) s)"
    echo "$name" >>"$logs/failed"
  fi
}

# The failing tests' own lines from every failed suite, colours stripped.
recap() {
  local f
  for f in "$logs"/suite.*; do
    [[ -e $f ]] || continue
    sed 's/\x1b\[[0-9;]*m//g' "$f" |
      grep -aE '(^| )(FAIL|×|✗) |^ *(AssertionError|Error|TimeoutError)[:]|Test timed out|[0-9]+ failed' |
      awk '!seen[$0]++' | head -n 40
  done
}

# The page suites (Chromium, then the desktop window) spend most of their time
# waiting on pages; with cores to spare the other suites run beside them, their
# output shown whole once they are done. On a small machine they take turns.
# The stand-in's and the scripts' suites follow the pages, which leaves the two
# lanes about as long as each other.
pages() {
  run "web pages (Chromium, desktop)" bash -c 'cd web && bash scripts/test.sh browser desktop'
  run "devservice" bash -c 'cd devservice && npm run --silent typecheck && npm test --silent'
  run "devservice lint" bash -c 'cd devservice && npm run --silent lint'
  run "scripts" bash -c 'rc=0; for t in scripts/tests/*.test.sh; do "$t" || rc=1; done; exit $rc'
}
others() {
  run "C++ (store, desktop)" ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 600
  run "fuzz smoke" scripts/fuzz.sh smoke
  run "web (types, lint, unit)" bash -c 'cd web && bash scripts/test.sh checks unit'
}
if (($(nproc) >= ${TEST_LANES_FROM_CORES:-6})); then
  echo "==> the page suites run beside the others ($(nproc) cores); the others' output follows theirs"
  others >"$logs/others.out" 2>&1 &
  lane=$!
  pages
  wait "$lane" || true
  cat "$logs/others.out"
else
  others
  pages
fi

if [[ -s $logs/failed ]]; then
  echo "==> what failed"
  recap
  echo "FAILED: $(paste -sd' ' "$logs/failed") ($SECONDS s in all)"
  exit 1
fi
echo "all suites passed ($SECONDS s in all)"
