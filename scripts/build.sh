#!/usr/bin/env bash
# Builds both web builds, the stand-in service, then the C++ tree (the desktop
# executable embeds the desktop web build). A step whose inputs are as they
# were when it last succeeded is skipped, so a build with nothing changed
# takes about a second; ninja does the same for the C++ tree.
#
#   build.sh [app|tests|bench|all]
#
# app is what make run runs: the executable and what it needs. tests adds the
# test programs (make test), bench the benchmarks (make bench); all, the
# default, is both.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
part=${1:-all}
case $part in
  app) targets=(all) ;;
  tests) targets=(all hollyvane_tests) ;;
  bench) targets=(all hollyvane_benches) ;;
  all) targets=(all hollyvane_tests hollyvane_benches) ;;
  *) echo "build: unknown part $part (app, tests, bench or all)" >&2; exit 2 ;;
esac
stamps=build/stamps
mkdir -p "$stamps"

# A digest of the inputs' names, sizes and modification times: an edit, a
# touch, a new or a removed file changes it. Tests are not build inputs.
inputs_digest() {
  local path present=()
  for path in "$@"; do [[ -e $path ]] && present+=("$path"); done
  find "${present[@]}" -type f ! -name '*.test.ts' ! -name '*.test.tsx' -printf '%p %s %T@\n' |
    LC_ALL=C sort | sha256sum | cut -d' ' -f1
}

# step NAME OUTPUT INPUT... -- COMMAND...
# Runs COMMAND unless OUTPUT exists and the inputs are unchanged since COMMAND
# last succeeded. The digest is taken before COMMAND runs, so an edit made
# during the build is built next time.
step() {
  local name=$1 output=$2; shift 2
  local inputs=()
  while [[ $1 != -- ]]; do inputs+=("$1"); shift; done
  shift
  local stamp="$stamps/$name" digest
  digest=$(inputs_digest "${inputs[@]}")
  if [[ -e $output && -f $stamp && $(<"$stamp") == "$digest" ]]; then
    echo "build: $name is up to date"
    return
  fi
  rm -f "$stamp"
  "$@"
  echo "$digest" >"$stamp"
}

# Configured once; ninja configures again by itself when a CMakeLists.txt changes.
if [[ ! -f build/build.ninja ]]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi

# First the C++ that needs nothing from the web build (the store, the core and
# the shell, and for the tests the store's), while `install.sh --overlap` may
# still be fetching the web packages; then the web builds, once those are in;
# then the rest of the C++ tree, which embeds the desktop web build.
early=(hollyvane_store hollyvane_desktop_core hollyvane_shell hollyvane_context_generator)
[[ $part == tests || $part == all ]] && early+=(store_tests)
cmake --build build -j"$jobs" --target "${early[@]}"

scripts/await-install.sh web
shopt -s nullglob
web_inputs=(web/src web/public web/*.html web/vite.config.* web/tsconfig*.json web/.env*
  web/package.json web/package-lock.json)
step web-desktop web/dist-desktop/index.html "${web_inputs[@]}" -- \
  bash -c 'cd web && npm run --silent build:desktop'
step web-web web/dist-web/index.html "${web_inputs[@]}" -- \
  bash -c 'cd web && npm run --silent build:web'
shopt -u nullglob

cmake --build build -j"$jobs" --target "${targets[@]}"

# The stand-in last: its packages may still be installing.
scripts/await-install.sh devservice
shopt -s nullglob
step devservice devservice/dist/main.js devservice/src devservice/tsconfig*.json \
  devservice/package.json devservice/package-lock.json -- \
  bash -c 'cd devservice && npm run --silent build'
shopt -u nullglob
