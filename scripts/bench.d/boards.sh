#!/usr/bin/env bash
# Figures of the boards model (a 5,000-task board, All boards, drops, filter keystrokes).
set -euo pipefail
cd "$(dirname "$0")/../../web"
node --import tsx --import ./bench/ignoreCss.mjs bench/boards.ts
node --import tsx bench/boardsBrowser.ts
