#!/usr/bin/env bash
# Typing in a 5,000-line note on the notes page, each key to its next frame:
# in Chromium, then in the desktop window under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/../../web"
node --import tsx bench/noteTypingBrowser.ts
xvfb-run -a -s "-noreset -screen 0 1400x1000x24" node --import tsx bench/noteTypingDesktop.ts
