#!/usr/bin/env bash
# Cold start to the ready view with 100k cells: the desktop executable under
# Xvfb beside a bare window built the same way, and the web build in
# Chromium beside a bare IndexedDB read; then their resident memory.
set -euo pipefail
cd "$(dirname "$0")/../../web"
xvfb-run -a -s "-noreset -screen 0 1400x1000x24" node --import tsx bench/boot.ts "$@"
