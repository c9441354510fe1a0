# shellcheck shell=bash
# Shared by the script tests (sourced): run from the repository's root with a
# scratch folder in $tmp, count the checks, and end with their tally.
cd "$(dirname "${BASH_SOURCE[0]}")/../.." || exit 1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
passed=0 failed=0

check() { # NAME CONDITION...
  local name=$1; shift
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $name"; fi
}

# tally NAME: the counts, and a failure when any check failed.
tally() {
  echo "$1: $passed passed, $failed failed"
  ((failed == 0))
}
