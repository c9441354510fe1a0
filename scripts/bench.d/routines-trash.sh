#!/usr/bin/env bash
# The Routines page with 300 routines and two years of history, and the Trash
# with 5000 items, in Chromium: the time each takes to render.
set -euo pipefail
cd "$(dirname "$0")/../../web"
node --import tsx bench/routinesTrash.ts
