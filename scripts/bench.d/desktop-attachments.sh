#!/usr/bin/env bash
# A 256 MiB attachment in the desktop executable under Xvfb: hash, local
# store and upload to the stand-in, with where the upload's time goes.
set -euo pipefail
cd "$(dirname "$0")/../../web"
xvfb-run -a -s "-noreset -screen 0 1400x1000x24" node --import tsx bench/desktopAttachments.ts
