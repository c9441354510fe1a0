#!/usr/bin/env bash
# The web data layer's figures: engine open, batch writes, reads (Node and Chromium).
set -euo pipefail
cd "$(dirname "$0")/../../web"
npm run --silent bench
