#!/usr/bin/env bash
# The calendar with a week of 2,000 items: items and day layouts, "next week"
# to the painted grid, and the drag frame time (Node and Chromium).
set -euo pipefail
cd "$(dirname "$0")/../../web"
node --import tsx --import ./bench/ignoreCss.mjs bench/calendar.ts
