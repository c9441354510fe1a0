#!/usr/bin/env bash
# scripts/first-config.sh SERVER
# Gives a desktop app that has never been configured the address SERVER in the
# configuration file it reads at start, so its pairing screen offers that
# server and only the code is typed. An existing configuration is never
# touched. The data directory is the app's own: $XDG_DATA_HOME when absolute,
# else ~/.local/share, then the app's identifier; kept private as the app keeps
# it (folder 0700, file 0600). Prints the file's path when it wrote one.
set -euo pipefail
server=$1
cd "$(dirname "$0")/.."

data_home=${XDG_DATA_HOME:-}
[[ $data_home == /* ]] || data_home="${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}/.local/share"
identifier=$(node -p 'require("./desktop/config/hollyvane.conf.json").identifier')
data_dir="$data_home/$identifier"
config="$data_dir/config.json"
[[ -e $config ]] && exit 0

mkdir -p "$data_dir"
chmod 700 "$data_dir"
# noclobber: created only while still missing, never written over.
if (umask 077 && set -C && printf '{\n  "serverUrl": "%s"\n}\n' "$server" >"$config") 2>/dev/null; then
  echo "$config"
fi
