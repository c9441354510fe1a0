#!/usr/bin/env bash
# Waits for a folder's npm packages when `install.sh --overlap` left them
# installing: that install holds DIR/NAME.lock until it is done and writes its
# exit code to DIR/NAME.rc. Fails, showing the install's log, when the install
# failed or never finished.
#
#   await-install.sh NAME [DIR]   (NAME: web or devservice; DIR defaults to build/install)
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
name=$1
pending=${2:-build/install}
[[ -e $pending/$name.lock ]] || exit 0
flock "$pending/$name.lock" true
rc=$(cat "$pending/$name.rc" 2>/dev/null) || rc=""
[[ $rc == 0 ]] && exit 0
cat "$pending/$name.log" 2>/dev/null
echo "install: the packages in $name did not install; run scripts/install.sh" >&2
exit 1
