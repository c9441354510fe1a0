#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one.
#   fuzz.sh smoke   a few seconds each, so the targets never rot (make test)
#   fuzz.sh full    a longer bounded run each (make fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-smoke}
secs=3; [[ "$mode" == full ]] && secs=${FUZZ_SECONDS:-120}
# The smoke runs each target for seconds, so speed of the targets matters less
# than the build: unoptimised, with line tables for the sanitizers' reports,
# it takes a quarter less CPU (it is part of every `make test`). A full run
# wants every execution it can get.
opt="-O2 -g -DNDEBUG"; [[ "$mode" == smoke ]] && opt="-O0 -gline-tables-only -DNDEBUG"

# Quiet unless something fails, then the whole log.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DHOLLYVANE_FUZZ=ON \
         -DHOLLYVANE_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
         -DCMAKE_C_FLAGS_RELWITHDEBINFO="$opt" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$opt" &&
       cmake --build build-fuzz -j"$(nproc)"; } >"$log" 2>&1; then
  cat "$log"
  echo "fuzz: the fuzz targets did not build"
  exit 1
fi

shopt -s nullglob
targets=(build-fuzz/store/fuzz/fuzz_* build-fuzz/desktop/fuzz/fuzz_*)
if ((${#targets[@]} == 0)); then echo "fuzz: no targets yet"; exit 0; fi
# Each target is single-threaded and runs for a fixed time, so the smoke runs
# them side by side (a full run gives each the whole of a core, one at a time);
# each one's last lines are printed in order.
outs=$(mktemp -d)
trap 'rm -f "$log"; rm -rf "$outs"' EXIT
names=()
for bin in "${targets[@]}"; do
  [[ -x "$bin" && -f "$bin" ]] || continue
  name=$(basename "$bin")
  # Seeds beside the target's sources: build-fuzz/desktop/fuzz → desktop/fuzz/corpus.
  dir=$(dirname "$bin")
  seeds=${dir#build-fuzz/}/corpus/${name#fuzz_}
  work=build-fuzz/corpus/${name#fuzz_}
  mkdir -p "$work" "$seeds"
  # New inputs go to the scratch corpus; the committed seeds (found crashers
  # among them, kept as regression inputs) are read on every run.
  { echo "fuzz: $name for ${secs}s"
    rc=0
    "$bin" -max_total_time="$secs" -print_final_stats=0 -artifact_prefix="$seeds/crash-" \
      "$work" "$seeds" >"$outs/$name.log" 2>&1 || rc=$?
    tail -n 2 "$outs/$name.log"
    echo "$rc" >"$outs/$name.rc"; } >"$outs/$name.out" 2>&1 &
  names+=("$name")
  [[ "$mode" == full ]] && wait
done
wait
failed=0
for name in "${names[@]}"; do
  cat "$outs/$name.out"
  if [[ "$(cat "$outs/$name.rc" 2>/dev/null)" != 0 ]]; then
    echo "fuzz: $name failed; its whole output:"
    cat "$outs/$name.log"
    failed=1
  fi
done
exit $failed
