#!/usr/bin/env bash
# Figures of the Metrics tabs over years of blocks and a three-year ledger.
set -euo pipefail
cd "$(dirname "$0")/../../web"
node --import tsx --import ./bench/ignoreCss.mjs bench/metrics.ts
