#!/usr/bin/env bash
# Waits for the stand-in's packages when `install.sh --overlap` left them
# installing: that install holds DIR/devservice.lock until it is done and
# writes its exit code to DIR/devservice.rc. Fails, showing the install's log,
# when the install failed or never finished.
#
#   await-install.sh [DIR]   (DIR defaults to build/install)
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
pending=${1:-build/install}
[[ -e $pending/devservice.lock ]] || exit 0
flock "$pending/devservice.lock" true
rc=$(cat "$pending/devservice.rc" 2>/dev/null) || rc=""
[[ $rc == 0 ]] && exit 0
cat "$pending/devservice.log" 2>/dev/null
echo "install: the stand-in's packages did not install; run scripts/install.sh" >&2
exit 1
