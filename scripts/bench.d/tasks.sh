#!/usr/bin/env bash
# Figures of the tasks model (routine expansion, write hooks, task views).
set -euo pipefail
cd "$(dirname "$0")/../../web"
node --import tsx bench/tasks.ts
