#!/usr/bin/env bash
# Builds the Linux release: the self-contained folder Hollyvane.app (the
# program at Contents/MacOS/hollyvane, its icons under Contents/Resources),
# its .tar.gz, and the release feed latest.json. With a minisign secret key
# the archive is signed with the trusted comment "version:<version>", which
# the updater requires; without one the feed's signature is empty and no
# installed copy will accept the release.
#
#   scripts/bundle.sh [--binary PATH] [--version V] [--key SECRET_KEY]
#                     [--url-base URL] [--notes TEXT] [--out DIR]
#
# `make bundle` runs it with BUNDLE_KEY, BUNDLE_URL and BUNDLE_OUT.
set -euo pipefail
cd "$(dirname "$0")/.."

binary=build/desktop/hollyvane
version=""
key=""
url_base="https://hollyvane.app/download/"
notes=""
out=build/bundle
while (($#)); do
  case $1 in
    --binary) binary=$2; shift 2 ;;
    --version) version=$2; shift 2 ;;
    --key) key=$2; shift 2 ;;
    --url-base) url_base=$2; shift 2 ;;
    --notes) notes=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) echo "bundle: unknown argument $1" >&2; exit 2 ;;
  esac
done
[[ -x $binary ]] || { echo "bundle: no program at $binary (run make build)" >&2; exit 1; }
if [[ -z $version ]]; then
  version=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["version"])' desktop/config/hollyvane.conf.json)
fi

mkdir -p "$out"
app="$out/Hollyvane.app"
rm -rf "$app"
mkdir -p "$app/Contents/MacOS" "$app/Contents/Resources"
install -m 0755 "$binary" "$app/Contents/MacOS/hollyvane"
install -m 0644 desktop/config/icons/*.png desktop/config/icons/icon.icns desktop/config/icons/icon.ico "$app/Contents/Resources/"

archive_name="Hollyvane-$version-linux-x86_64.tar.gz"
archive="$out/$archive_name"
tar -C "$out" --owner=0 --group=0 --numeric-owner --sort=name -czf "$archive" Hollyvane.app

signature=""
if [[ -n $key ]]; then
  rm -f "$archive.minisig"
  minisign -S -s "$key" -m "$archive" -t "version:$version" >/dev/null
  signature=$(base64 -w0 "$archive.minisig")
fi

python3 - "$out/latest.json" "$version" "$notes" "${url_base%/}/$archive_name" "$signature" <<'PY'
import json, sys
from datetime import datetime, timezone
path, version, notes, url, signature = sys.argv[1:]
feed = {
    "version": version,
    "notes": notes,
    "pub_date": datetime.now(timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ"),
    "platforms": {"linux-x86_64": {"url": url, "signature": signature}},
}
with open(path, "w") as f:
    json.dump(feed, f, indent=2)
PY
echo "bundle: $app, $archive and $out/latest.json (version $version${key:+, signed})"
