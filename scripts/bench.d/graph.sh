#!/usr/bin/env bash
# The graph: laying out 5,000 notes and 15,000 links in the worker and on
# the page, and panning them on the canvas, in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/../../web"
node --import tsx bench/graphBrowser.ts
