#!/usr/bin/env bash
# scripts/await-install.sh: the build waits for packages still installing and
# stops when their install failed or never finished.
set -uo pipefail
# shellcheck source-path=SCRIPTDIR source=checks.sh
source "$(dirname "$0")/checks.sh"
await() { scripts/await-install.sh devservice "$1" >"$1.out" 2>&1; }

# An install that holds the lock for a moment, as install.sh --overlap does,
# then leaves the exit code CODE (none when empty). With HELD it holds the
# lock until DIR/release appears.
installing() { # DIR CODE [HELD]
  local dir=$1 code=$2 held=${3:-}
  mkdir -p "$dir"
  exec 8>"$dir/devservice.lock"
  flock 8
  (
    if [[ -n $held ]]; then
      while [[ ! -e $dir/release ]]; do sleep 0.1; done
    else
      sleep 1
    fi
    echo "npm says what went wrong" >"$dir/devservice.log"
    [[ -z $code ]] || echo "$code" >"$dir/devservice.rc"
  ) &
  exec 8>&-
}

mkdir -p "$tmp/none"
check "nothing pending: no wait" await "$tmp/none"

installing "$tmp/ok" 0
start=$SECONDS
check "a good install: waited for, then fine" await "$tmp/ok"
check "the wait lasted until the install let go" test $((SECONDS - start)) -ge 1
check "its code was there when the wait ended" test "$(cat "$tmp/ok/devservice.rc")" = 0

# Held until the check is done, so a slow machine cannot pass a wait off as none.
installing "$tmp/other" 0 held
check "another folder's install is not waited for" timeout 60 scripts/await-install.sh web "$tmp/other"
check "so no wait at all: that install still holds its lock" bash -c "! flock -n '$tmp/other/devservice.lock' true"
touch "$tmp/other/release"
scripts/await-install.sh devservice "$tmp/other"

installing "$tmp/bad" 1
check "a failed install stops the build" bash -c "! scripts/await-install.sh devservice '$tmp/bad' >'$tmp/bad.out' 2>&1"
check "with the install's own log" grep -q "npm says what went wrong" "$tmp/bad.out"

installing "$tmp/cut" ""
check "an install cut short stops the build" bash -c "! scripts/await-install.sh devservice '$tmp/cut' >/dev/null 2>&1"

tally await-install
