#!/usr/bin/env bash
# Runs every benchmark and prints its figures. Benchmarks are never tests:
# a slow figure fails nothing, but a benchmark that errors or prints no
# figure does, after the others have run. `scripts/bench.sh NAME…` runs
# only the named ones. BENCH_D and BENCH_BINS point elsewhere (for the
# script's own test).
set -uo pipefail
cd "$(dirname "$0")/.." || exit
shopt -s nullglob
bench_d=${BENCH_D:-scripts/bench.d}
read -r -a bin_dirs <<<"${BENCH_BINS-build/store/bench build/desktop/bench}"

# A figure is a number with a unit of time, size or rate, or a ratio.
FIGURE='[0-9] ?(ms|µs|us|s|MB|MiB|GB|GiB|fps|cells/s|MiB/s|MB/s)([^[:alnum:]]|$)|[0-9]\.[0-9]+ ?×|ratio[^0-9]*[0-9]'

names=() paths=()
for dir in "${bin_dirs[@]}"; do
  for b in "$dir"/bench_*; do
    [[ -x "$b" && -f "$b" ]] || continue
    names+=("$(basename "$b")") paths+=("$b")
  done
done
for s in "$bench_d"/*.sh; do
  names+=("$(basename "$s" .sh)") paths+=("$s")
done

only=("$@")
for want in "${only[@]}"; do
  [[ " ${names[*]} " == *" $want "* ]] || { echo "bench: no benchmark named $want" >&2; exit 2; }
done

log=$(mktemp)
trap 'rm -f "$log"' EXIT
summary=() failed=()
for i in "${!names[@]}"; do
  name=${names[$i]}
  ((${#only[@]} == 0)) || [[ " ${only[*]} " == *" $name "* ]] || continue
  echo "==> $name"
  start=$SECONDS
  if [[ ${paths[$i]} == *.sh ]]; then bash "${paths[$i]}"; else "${paths[$i]}"; fi 2>&1 | tee "$log"
  rc=${PIPESTATUS[0]}
  took="$((SECONDS - start)) s"
  if ((rc != 0)); then
    why="exited with $rc"
  elif ! grep -Eq "$FIGURE" "$log"; then
    why="printed no figure"
  else
    summary+=("  ok      $name ($took)")
    continue
  fi
  echo "==> $name FAILED: $why"
  summary+=("  FAILED  $name: $why ($took)")
  failed+=("$name")
done

echo
echo "Benchmarks:"
printf '%s\n' "${summary[@]}"
if ((${#failed[@]})); then
  echo "bench: ${#failed[@]} failed: ${failed[*]}"
  exit 1
fi
