#!/usr/bin/env bash
# The Inbox with 2000 open tasks and 100 routines in Chromium: render time,
# and the time from the key x to the row shown struck through.
set -euo pipefail
cd "$(dirname "$0")/../../web"
node --import tsx bench/taskList.ts
