#!/usr/bin/env bash
# scripts/node-headers.sh: the prefix with the headers of the node on PATH,
# never one whose headers are of another module ABI.
set -uo pipefail
# shellcheck source-path=SCRIPTDIR source=checks.sh
source "$(dirname "$0")/checks.sh"
real_node=$(readlink -f "$(command -v node)")
abi=$(node -p process.versions.modules)

# A node installed under PREFIX, with headers of module ABI ABI (none when
# empty), and common.gypi unless told otherwise.
fake_node() { # PREFIX ABI [no-gypi]
  local prefix=$1 version=$2
  mkdir -p "$prefix/bin"
  printf '#!/bin/sh\nexec %s "$@"\n' "$real_node" >"$prefix/bin/node"
  chmod +x "$prefix/bin/node"
  [[ -n $version ]] || return 0
  mkdir -p "$prefix/include/node"
  printf '#define NODE_EMBEDDER_MODULE_VERSION 999\n#define NODE_MODULE_VERSION %s\n' \
    "$version" >"$prefix/include/node/node_version.h"
  [[ ${3:-} == no-gypi ]] || : >"$prefix/include/node/common.gypi"
}
found() { PATH="$1/bin:$PATH" scripts/node-headers.sh 2>/dev/null; }

fake_node "$tmp/own" "$abi"
check "takes the node's own prefix" test "$(found "$tmp/own")" = "$tmp/own"

# A node on PATH through a link (/usr/local/bin/node → …/bin/node): the
# prefix of the program itself.
mkdir -p "$tmp/link/bin"
ln -s "$tmp/own/bin/node" "$tmp/link/bin/node"
check "follows a linked node to its prefix" test "$(found "$tmp/link")" = "$tmp/own"

for case in "other:$((abi + 1))" "longer:${abi}0" "shorter:${abi%?}"; do
  fake_node "$tmp/${case%%:*}" "${case#*:}"
  check "skips headers of ABI ${case#*:}" test "$(found "$tmp/${case%%:*}")" != "$tmp/${case%%:*}"
done
fake_node "$tmp/nogypi" "$abi" no-gypi
check "skips headers without common.gypi" test "$(found "$tmp/nogypi")" != "$tmp/nogypi"

tally node-headers
