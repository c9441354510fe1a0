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

# With --overlap the npm packages go on installing after this returns: the
# web's take some 45 s of fetching, and the stand-in's SQLite module minutes of
# compiling on one core, which the C++ build can use meanwhile. Each install
# holds a lock until it is done and leaves its exit code beside it;
# scripts/await-install.sh waits on that lock (build.sh calls it before the
# step that needs the packages) and reports the install's log if it failed.
if [[ ${1:-} == --overlap ]]; then
  pending=build/install
  mkdir -p "$pending"
  for dir in web devservice; do
    rm -f "$pending/$dir.rc"
    exec 9>"$pending/$dir.lock"
    flock 9
    (
      if npm_ci "$dir"; then rc=0; else rc=1; fi
      echo "$rc" >"$pending/$dir.rc"
    ) >"$pending/$dir.log" 2>&1 &
    exec 9>&-
  done
  echo "install: the npm packages install meanwhile ($pending/*.log)"
  exit 0
fi

pids=()
for dir in web devservice; do
  npm_ci "$dir" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || { echo "install: npm ci failed" >&2; exit 1; }; done
