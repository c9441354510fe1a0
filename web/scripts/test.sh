#!/usr/bin/env bash
# Runs every web suite (types, lint, unit, browser, desktop), even after one
# fails, and fails at the end if any did, so one failure never hides another.
#
#   test.sh [checks] [unit] [browser] [desktop]
#
# names some of them (checks are types and lint); none names all. Extra
# arguments for the unit run come from UNIT_ARGS.
set -uo pipefail
cd "$(dirname "$0")/.."
failed=()
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# result NAME EXIT-CODE SECONDS
result() {
  if (($2 == 0)); then echo "==> web $1: passed ($3 s)"; else echo "==> web $1: FAILED ($3 s)"; failed+=("$1"); fi
}

run() {
  local name=$1 start=$SECONDS; shift
  echo "==> web $name"
  "$@"
  result "$name" $? $((SECONDS - start))
}

# Types and lint are one process each: they run side by side, and each one's
# output is shown whole once both are done.
aside() {
  local name=$1 start=$SECONDS; shift
  "$@" >"$tmp/$name.out" 2>&1
  echo "$? $((SECONDS - start))" >"$tmp/$name.rc"
}
wanted=("$@")
((${#wanted[@]})) || wanted=(checks unit browser desktop)
wants() { [[ " ${wanted[*]} " == *" $1 "* ]]; }

if wants checks; then
  aside typecheck npm run --silent typecheck &
  aside lint npm run --silent lint &
  wait
  for name in typecheck lint; do
    echo "==> web $name"
    cat "$tmp/$name.out"
    read -r code secs <"$tmp/$name.rc" || { code=1 secs=0; }
    result "$name" "$code" "$secs"
  done
fi

# shellcheck disable=SC2086 # UNIT_ARGS is a list of words
wants unit && run unit npm run --silent test:unit -- ${UNIT_ARGS:-}
wants browser && run browser npm run --silent test:browser
if wants desktop; then
  if [[ -x ../build/desktop/hollyvane ]]; then
    run desktop npm run --silent test:desktop
  else
    echo "desktop tests skipped: build/desktop/hollyvane is not built"
  fi
fi

if ((${#failed[@]})); then
  echo "web FAILED: ${failed[*]} ($SECONDS s in all)"
  exit 1
fi
echo "web: all suites passed ($SECONDS s in all)"
