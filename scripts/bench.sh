#!/usr/bin/env bash
# Runs every benchmark and prints its figures. Benchmarks are never tests.
set -uo pipefail
cd "$(dirname "$0")/.."
shopt -s nullglob
for b in build/store/bench/bench_* build/desktop/bench/bench_*; do
  [[ -x "$b" && -f "$b" ]] || continue
  echo "==> $(basename "$b")"
  "$b"
done
for s in scripts/bench.d/*.sh; do
  echo "==> $(basename "$s" .sh)"
  bash "$s"
done
