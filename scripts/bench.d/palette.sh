#!/usr/bin/env bash
# The command palette over 10k tasks and 2k notes in Chromium: keystroke to
# the next painted frame.
set -euo pipefail
cd "$(dirname "$0")/../../web"
node --import tsx bench/palette.ts
