#!/usr/bin/env bash
# scripts/bench.sh: every benchmark runs even after one fails; one that
# errors or prints no figure fails the run, named in the summary.
set -uo pipefail
# shellcheck source-path=SCRIPTDIR source=checks.sh
source "$(dirname "$0")/checks.sh"
has() { grep -qF -- "$1" "$tmp/out"; }

mkdir "$tmp/bench.d" "$tmp/bin"
printf 'echo "open: median 12 ms  (goal < 50 ms)"\n' >"$tmp/bench.d/a-good.sh"
printf 'echo "first part: 3 ms"; echo "boom" >&2; exit 3\n' >"$tmp/bench.d/b-errors.sh"
printf 'echo "Calendar (machine load 2.0 on 8 cores):"; echo "  figures not run"\n' >"$tmp/bench.d/c-silent.sh"
printf 'echo "columns form: ratio 1.31 (goal <= 1.3)"\n' >"$tmp/bench.d/d-after.sh"
printf '#!/bin/sh\necho "put 1000 cells: 4.20 ms"\n' >"$tmp/bin/bench_native"
chmod +x "$tmp/bin/bench_native"

BENCH_D="$tmp/bench.d" BENCH_BINS="$tmp/bin" scripts/bench.sh >"$tmp/out" 2>&1
rc=$?
check "fails when a benchmark fails" test "$rc" = 1
check "shows a benchmark's error output" has "boom"
check "names the one that exited with an error" has "FAILED  b-errors: exited with 3"
check "names the one that printed no figure" has "FAILED  c-silent: printed no figure"
check "runs the ones after a failure" has "ok      d-after"
check "runs the compiled ones" has "ok      bench_native"
check "counts a first figure" has "ok      a-good"
check "ends naming the failed ones" test "$(tail -n 1 "$tmp/out")" = "bench: 2 failed: b-errors c-silent"

BENCH_D="$tmp/bench.d" BENCH_BINS="$tmp/bin" scripts/bench.sh a-good d-after >"$tmp/out" 2>&1
check "passes when the named ones print figures" test $? = 0
check "runs only the named ones" test "$(grep -c '^==> ' "$tmp/out")" = 2

BENCH_D="$tmp/bench.d" BENCH_BINS="" scripts/bench.sh nosuch >"$tmp/out" 2>&1
check "refuses an unknown name" test $? = 2

tally bench
