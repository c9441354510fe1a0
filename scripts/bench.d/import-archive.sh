#!/usr/bin/env bash
# Figures of the import's archive layer: a 70000-entry ZIP's directory and the own inflater.
set -euo pipefail
cd "$(dirname "$0")/../../web"
node --import tsx bench/archive.ts
