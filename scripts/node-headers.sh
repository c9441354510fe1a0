#!/usr/bin/env bash
# Prints the prefix whose include/node holds the headers of the node on PATH:
# its own prefix, or else a system one, with headers of that node's module
# ABI. Fails, printing nothing, when there is none. Native modules (npm's
# node-gyp) build against these instead of whatever a user's npm configuration
# names or a download.
set -euo pipefail
abi=$(node -p process.versions.modules 2>/dev/null) || exit 1
node=$(readlink -f "$(command -v node)")
for prefix in "$(dirname "$(dirname "$node")")" /usr /usr/local; do
  dir="$prefix/include/node"
  [[ -f $dir/common.gypi && -f $dir/node_version.h ]] || continue
  if grep -Eq "^#define NODE_MODULE_VERSION ${abi}([^0-9]|$)" "$dir/node_version.h"; then
    echo "$prefix"
    exit 0
  fi
done
exit 1
