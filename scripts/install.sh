#!/usr/bin/env bash
# Installs whatever the build and the tests need and is not yet here.
# Safe to run again: it only touches what is missing or out of date.
set -euo pipefail
cd "$(dirname "$0")/.."

wanted=()
while read -r pkg; do
  [[ -z "$pkg" || "$pkg" == \#* ]] && continue
  # Node may come from elsewhere than Debian (a newer build on PATH); keep it.
  if [[ "$pkg" == nodejs || "$pkg" == npm ]] && command -v "${pkg/nodejs/node}" >/dev/null; then continue; fi
  wanted+=("$pkg")
done < scripts/apt-packages.txt
# One query for all of them: one per package takes seconds.
declare -A installed=()
while read -r pkg status; do
  [[ "$status" == "install ok installed" ]] && installed[$pkg]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${wanted[@]}" 2>/dev/null || true)
missing=()
for pkg in "${wanted[@]}"; do
  [[ -n "${installed[$pkg]:-}" ]] || missing+=("$pkg")
done

if ((${#missing[@]})); then
  echo "install: apt packages: ${missing[*]}"
  sudo=""; [[ $(id -u) -ne 0 ]] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Native modules (better-sqlite3 in devservice/) build against the headers of
# the node that loads them: npm is pointed at the installed ones, so that the
# install never depends on the user's npm configuration nor downloads them.
nodedir=$(scripts/node-headers.sh) || nodedir=""

# npm packages, from the committed lock files, only when the lock changed.
# The two folders install side by side: the stand-in's native module compiles
# meanwhile the web packages unpack.
npm_ci() {
  local dir=$1 stamp="$1/node_modules/.installed-lock"
  [[ -f "$dir/package-lock.json" ]] || return 0
  if [[ -f "$stamp" ]] && cmp -s "$dir/package-lock.json" "$stamp"; then return 0; fi
  echo "install: npm ci in $dir"
  if [[ -z $nodedir ]]; then
    echo "install: no installed headers for node $(node -v 2>/dev/null); npm may download them"
  fi
  (
    cd "$dir" || exit 1
    [[ -z $nodedir ]] || export npm_config_nodedir=$nodedir
    npm ci --no-audit --no-fund --loglevel=error
  ) || return 1
  cp "$dir/package-lock.json" "$stamp"
}

# With --overlap the stand-in's packages go on installing after this returns:
# compiling its SQLite module takes minutes on one core, which the web and C++
# builds can use meanwhile. The install holds a lock until it is done and
# leaves its exit code beside it; build.sh waits on that lock before it builds
# the stand-in, and reports the install's log if it failed.
if [[ ${1:-} == --overlap ]]; then
  pending=build/install
  mkdir -p "$pending"
  rm -f "$pending/devservice.rc"
  exec 9>"$pending/devservice.lock"
  flock 9
  (
    if npm_ci devservice; then rc=0; else rc=1; fi
    echo "$rc" >"$pending/devservice.rc"
  ) >"$pending/devservice.log" 2>&1 &
  exec 9>&-
  echo "install: the stand-in's packages install meanwhile ($pending/devservice.log)"
  npm_ci web || { echo "install: npm ci failed in web" >&2; exit 1; }
  exit 0
fi

pids=()
for dir in web devservice; do
  npm_ci "$dir" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || { echo "install: npm ci failed" >&2; exit 1; }; done
