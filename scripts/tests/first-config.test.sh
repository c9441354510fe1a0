#!/usr/bin/env bash
# scripts/first-config.sh: a first configuration naming the server, private,
# and never one written over an existing configuration.
set -uo pipefail
# shellcheck source-path=SCRIPTDIR source=checks.sh
source "$(dirname "$0")/checks.sh"
id=$(node -p 'require("./desktop/config/hollyvane.conf.json").identifier')
expected=$'{\n  "serverUrl": "http://localhost:8787"\n}'

# Never configured: the file names the server, 0600 in a 0700 folder.
out=$(HOME="$tmp/a" XDG_DATA_HOME="$tmp/a/data" scripts/first-config.sh http://localhost:8787)
check "prints the file it wrote" test "$out" = "$tmp/a/data/$id/config.json"
check "writes the server as the app writes its file" test "$(cat "$tmp/a/data/$id/config.json")" = "$expected"
check "keeps the file private" test "$(stat -c %a "$tmp/a/data/$id/config.json")" = 600
check "keeps the folder private" test "$(stat -c %a "$tmp/a/data/$id")" = 700

# A relative XDG_DATA_HOME does not count, as in the app: ~/.local/share.
HOME="$tmp/b" XDG_DATA_HOME="relative/data" scripts/first-config.sh http://localhost:8787 >/dev/null
check "ignores a relative XDG_DATA_HOME" test -f "$tmp/b/.local/share/$id/config.json"

# A data folder the app made without a configuration yet: gets one, made private.
mkdir -p -m 755 "$tmp/c/data/$id"
HOME="$tmp/c" XDG_DATA_HOME="$tmp/c/data" scripts/first-config.sh http://localhost:8787 >/dev/null
check "configures an existing folder" test "$(cat "$tmp/c/data/$id/config.json")" = "$expected"
check "makes an existing folder private" test "$(stat -c %a "$tmp/c/data/$id")" = 700

# A configuration already there, even an empty one, is left byte for byte.
for existing in '{"serverUrl": "https://hollyvane.app", "token": "hvd_x"}' '{}' ''; do
  mkdir -p "$tmp/d/data/$id"
  printf '%s' "$existing" >"$tmp/d/data/$id/config.json"
  chmod 640 "$tmp/d/data/$id/config.json"
  out=$(HOME="$tmp/d" XDG_DATA_HOME="$tmp/d/data" scripts/first-config.sh http://localhost:8787)
  check "leaves '$existing' alone" test "$(cat "$tmp/d/data/$id/config.json")" = "$existing"
  check "leaves the mode of '$existing' alone" test "$(stat -c %a "$tmp/d/data/$id/config.json")" = 640
  check "writes nothing over '$existing'" test -z "$out"
done

tally first-config
