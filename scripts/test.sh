#!/usr/bin/env bash
# Runs every suite, even after one fails, and fails at the end if any did.
#
# On a machine with cores to spare the suites run in two lanes at once: the
# Chromium pages in one, everything else in the other, each lane's suites one
# after another. A lane's suite prints its output whole once it ends, so the
# lanes never interleave. On fewer cores (a CI runner's two) one lane runs
# them all, printing as they go.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
cores=$(nproc)
LANE_CORES=6
lanes=$((cores >= LANE_CORES ? 2 : 1))

# Each suite's wall time is printed with its result, so a slow one shows. Its
# output is kept too, so the failures can be named again at the very end, where
# a reader of a long log (or of its tail only) looks first.
run() {
  local name=$1 start=$SECONDS rc log; shift
  log=$(mktemp "$logs/suite.XXXXXX")
  if ((lanes == 1)); then
    echo "==> $name"
    "$@" 2>&1 | tee "$log"
    rc=${PIPESTATUS[0]}
  else
    "$@" >"$log" 2>&1 </dev/null
    rc=$?
  fi
  (
    flock 9
    if ((lanes > 1)); then
      echo "==> $name"
      cat "$log"
    fi
    if ((rc == 0)); then
      echo "==> $name: passed ($((SECONDS - start)) s)"
    else
      echo "==> $name: FAILED ($((SECONDS - start)) s)"
      echo "$name" >>"$logs/failed"
    fi
  ) 9>"$logs/print.lock"
  ((rc == 0)) && rm -f "$log"
  return 0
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

# The Chromium pages: the longest suite, about a core per page.
pages() {
  run "web browser" bash -c 'cd web && bash scripts/test.sh browser'
}

# The rest, in the order that finds a broken build soonest. Beside the pages
# the unit run takes half the cores, so the pages keep theirs.
rest() {
  local unit_args=""
  ((lanes > 1)) && unit_args="--maxWorkers=$((cores / 2))"
  run "C++ (store, desktop)" ctest --test-dir build --output-on-failure -j"$cores" --timeout 600
  run "fuzz smoke" scripts/fuzz.sh smoke
  run "devservice" bash -c 'cd devservice && npm run --silent typecheck && npm test --silent'
  run "devservice lint" bash -c 'cd devservice && npm run --silent lint'
  run "web checks" bash -c 'cd web && bash scripts/test.sh checks'
  run "web unit" env UNIT_ARGS="$unit_args" bash -c 'cd web && bash scripts/test.sh unit'
  run "web desktop" bash -c 'cd web && bash scripts/test.sh desktop'
  run "scripts" bash -c 'rc=0; for t in scripts/tests/*.test.sh; do "$t" || rc=1; done; exit $rc'
}

if ((lanes > 1)); then
  echo "==> $cores cores: the Chromium pages run beside the other suites"
  pages &
  rest
  wait
else
  rest
  pages
fi

if [[ -s $logs/failed ]]; then
  echo "==> what failed"
  recap
  echo "FAILED: $(paste -sd ' ' "$logs/failed") ($SECONDS s in all)"
  exit 1
fi
echo "all suites passed ($SECONDS s in all)"
