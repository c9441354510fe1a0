#!/usr/bin/env bash
# Starts the local stand-in service and the desktop app against it.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p .run
port=${HOLLYVANE_DEV_PORT:-8787}

log=.run/devservice.log
node devservice/dist/main.js --port "$port" --data .run/devservice.sqlite >"$log" 2>&1 &
svc=$!
trap 'kill $svc 2>/dev/null || true' EXIT
# Wait for the service to say where it listens (and show its pairing code).
for _ in $(seq 100); do
  grep -q 'pairing code' "$log" 2>/dev/null && break
  kill -0 $svc 2>/dev/null || { cat "$log"; echo "run: the stand-in service did not start"; exit 1; }
  sleep 0.1
done
cat "$log"
tail -n0 -f "$log" --pid=$svc &

# What a new user types into the pairing screen: the code, and this address
# (with its http://, allowed only on this machine) unless the screen shows it.
code=$(sed -n 's/^devservice: pairing code \([A-Z0-9-]*\).*/\1/p' "$log" | head -n1)
server="http://localhost:$port"
cat <<EOF_PAIR

  Pair the Hollyvane window with the stand-in service:
    Code    ${code:-(see above)}
    Server  $server
  In a browser the web app is at $server/ (sign in with any address).

EOF_PAIR

app=build/desktop/hollyvane
if [[ ! -x $app ]]; then
  echo "run: the desktop app is not built yet; the stand-in service runs on $server (Ctrl+C stops it)"
  wait $svc
  exit 0
fi

# A first run of the app gets the stand-in's address, so only the code is typed.
if written=$(scripts/first-config.sh "$server") && [[ -n $written ]]; then
  echo "run: the app's configuration now names the stand-in: $written"
fi
if [[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  echo "run: no display; starting the app under xvfb-run"
  xvfb-run -a -s "-noreset -screen 0 1400x1000x24" "$app"
else
  "$app"
fi
