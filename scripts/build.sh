#!/usr/bin/env bash
# Builds everything: both web builds, the stand-in service, then the C++ tree
# (the desktop executable embeds the desktop web build).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

(cd web && npm run --silent build)
(cd devservice && npm run --silent build)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
