#!/usr/bin/env bash
# Note bodies and attachments: opening a long-edited 1 MB body, a sync pass
# after 1000 keystrokes, and a 256 MiB attachment's hash, store and upload.
set -euo pipefail
cd "$(dirname "$0")/../../web"
node --import tsx bench/bodies.ts
