#!/usr/bin/env bash
# Figures of the game ledger over a three-year history.
set -euo pipefail
cd "$(dirname "$0")/../../web"
node --import tsx --import ./bench/ignoreCss.mjs bench/game.ts
