#!/usr/bin/env bash
# Sets up the machine, builds the client and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
program="${ZANTO_BUILD_DIR:-$root/build}/program"
"$root/scripts/place_standin_core.sh" "$program"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting the client on a virtual X server (xvfb-run)."
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$program/zanto_vpn_desktop" "$@"
fi
exec "$program/zanto_vpn_desktop" "$@"
