#!/usr/bin/env bash
# The import through its dialog in Chromium: a 5000-note vault ZIP with 500
# images and a 20000-task CSV (read, write, longest blocking).
set -euo pipefail
cd "$(dirname "$0")/../../web"
node --import tsx bench/importBrowser.ts
