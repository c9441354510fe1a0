#!/usr/bin/env bash
# Sync throughput: one engine pushes 100k cells through the stand-in, a second pulls them.
set -euo pipefail
cd "$(dirname "$0")/../../web"
node --import tsx bench/sync.ts
