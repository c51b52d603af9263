#!/usr/bin/env bash
# Sets up the machine, builds the client and what it runs with (not the tests) and starts it.
#
# With ZANTO_BUILD_CONFIG naming a build configuration (a JSON document with the service's real
# endpoints), the client is built with it and started alone.
# Without it, the client is built with the demo configuration, whose API domains all point at
# the local stand-in backend (tests/support/standin_backend); the stand-in is started here on
# 127.0.0.1:47811 (its demo payment pages, with "Pay" and "Cancel", on https://127.0.0.1:47813)
# and stopped when the client exits. ZANTO_STANDIN_PROFILE (premium, free, expired, white-list, device-limit)
# picks the account it serves.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZANTO_BUILD_DIR:-$root/build}
program="$build/program"
"$root/scripts/setup.sh"

standin_pid=""
standin_log=""
stop_standin() {
  [ -z "$standin_log" ] || rm -f "$standin_log"
  if [ -n "$standin_pid" ]; then
    kill "$standin_pid" 2>/dev/null || true
    wait "$standin_pid" 2>/dev/null || true
  fi
}
trap stop_standin EXIT
trap 'exit 130' INT TERM

if [ -n "${ZANTO_BUILD_CONFIG:-}" ]; then
  config=$(realpath "$ZANTO_BUILD_CONFIG")
  ZANTO_BUILD_TARGETS=zanto_vpn_desktop "$root/scripts/build.sh" -DZANTO_BUILD_CONFIG="$config"
  echo "Build configuration: $config. The client starts alone, against the backend it names."
else
  # The client and the two stand-ins, which are fixtures of the tests (not the tests themselves).
  ZANTO_BUILD_TARGETS=demo_client "$root/scripts/build.sh" \
    -DZANTO_BUILD_CONFIG="$root/tests/support/standin_backend/demo_build_config.json" -DZANTO_BUILD_TESTS=ON
  port=47811
  # Another program on the port (another stand-in, another backend) would get the client's
  # requests: the port must be free, and the stand-in started here must be the one listening.
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    echo "Port $port is already in use by another program, not by a stand-in backend started by this command;" >&2
    echo "the client would talk to it. Stop that program (for example an earlier run) and start again." >&2
    exit 1
  fi
  standin_log=$(mktemp)
  "$build/tests/fixtures/standin_backend" --port "$port" --profile "${ZANTO_STANDIN_PROFILE:-premium}" > >(tee "$standin_log") &
  standin_pid=$!
  # Its second line comes once it listens on all its ports (the API, the installer, the payment pages).
  for _ in $(seq 100); do
    grep -q '^stand-in payment pages on ' "$standin_log" && break
    if ! kill -0 "$standin_pid" 2>/dev/null; then
      sleep 0.2 # its last words reach the log through tee
      echo "The stand-in backend did not start: $(grep -m1 '^standin_backend:' "$standin_log" || echo 'it ended at once')." >&2
      echo "Ports $port to $((port + 2)) must be free; stop the program that holds one and start again." >&2
      exit 1
    fi
    sleep 0.1
  done
  if ! grep -q '^stand-in payment pages on ' "$standin_log"; then
    echo "The stand-in backend did not say within 10 s that it listens; stopping." >&2
    exit 1
  fi
  echo "No build configuration given (ZANTO_BUILD_CONFIG is unset): the client runs against the"
  echo "LOCAL STAND-IN BACKEND at http://127.0.0.1:47811 with demo data, not the real service."
  echo "Purchases open its demo payment page (https://127.0.0.1:47813): no money is moved."
fi

"$root/scripts/place_standin_core.sh" "$program"
status=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting the client on a virtual X server (xvfb-run)."
  xvfb-run -a -s "-screen 0 1280x800x24" "$program/zanto_vpn_desktop" "$@" || status=$?
else
  "$program/zanto_vpn_desktop" "$@" || status=$?
fi
exit "$status"
