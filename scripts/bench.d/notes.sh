#!/usr/bin/env bash
# Notes: the model's snapshot over 10000 notes, and the note editor on a
# 1 MB note in Chromium (opening it, and keystrokes in it).
set -euo pipefail
cd "$(dirname "$0")/../../web"
node --import tsx bench/notes.ts
node --import tsx bench/notesPageBrowser.ts
