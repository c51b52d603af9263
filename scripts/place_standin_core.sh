#!/usr/bin/env bash
# Places the stand-in tunnel core (tests/support/fake_core) as `xray` in the program folder, so
# that connect and disconnect work when the client runs against the stand-in backend. It makes
# no tunnel. A real core already in the folder (one without the stand-in's marker) is left alone.
#   place_standin_core.sh [program folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZANTO_BUILD_DIR:-$root/build}
program=${1:-$build/program}
standin="$build/tests/fixtures/fake_core"
marker="$program/xray.standin"

if [ -e "$program/xray" ] && [ ! -e "$marker" ]; then
  echo "A tunnel core is already in $program: leaving it in place."
  exit 0
fi
if [ ! -x "$standin" ]; then
  cmake --build "$build" --target fake_core >/dev/null
fi
cp -f "$standin" "$program/xray"
chmod 755 "$program/xray"
echo "stand-in tunnel core" > "$marker"
echo "Stand-in tunnel core placed as $program/xray: connect and disconnect work, but NO REAL TUNNEL IS MADE."
