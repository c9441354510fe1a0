#!/usr/bin/env bash
# Figures of the owner's console (users tab, chart layout) and the stand-in's admin replies.
set -euo pipefail
cd "$(dirname "$0")/../../web"
node --import tsx bench/admin.ts
