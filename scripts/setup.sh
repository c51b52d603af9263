#!/usr/bin/env bash
# Installs the Debian 12 packages the client needs to build, run and test, when missing.
set -euo pipefail

packages=(
  build-essential clang-16 libclang-rt-16-dev cmake ninja-build ccache pkg-config python3
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-websockets-dev qt6-qpa-plugins libqt6svg6 qt6-translations-l10n
  qt6-webengine-dev
  qcoro-qt6-dev nlohmann-json3-dev libsqlite3-dev libqrencode-dev libzxing-dev libfontconfig-dev zlib1g-dev
  libgtest-dev libgmock-dev libgl-dev
  iso-flags-svg
  xvfb xauth fonts-dejavu-core fonts-noto-color-emoji
  g++-mingw-w64-x86-64-posix wine64
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# Another package manager (on a fresh machine, often its own updates) may hold apt's or dpkg's
# lock. apt waits for dpkg's lock up to DPkg::Lock::Timeout, but not for the lock of its package
# lists, so each step is tried again while a lock is what stops it, for up to lock_wait seconds.
lock_wait=600
apt_get() {
  local deadline=$((SECONDS + lock_wait)) output status waiting=0
  output=$(mktemp)
  while :; do
    status=0
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$lock_wait" "$@" 2>&1 | tee "$output" || status=$?
    if [ "$status" -eq 0 ] || ! grep -qE "Could not get lock|Unable to (lock|acquire)" "$output"; then
      rm -f "$output"
      return "$status"
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "Another package manager still holds the lock after ${lock_wait} s; try again when it has finished." >&2
      rm -f "$output"
      return "$status"
    fi
    if [ "$waiting" -eq 0 ]; then
      echo "Another package manager holds the lock; waiting for it (up to ${lock_wait} s)..."
      waiting=1
    fi
    sleep 5
  done
}

echo "Installing: ${missing[*]} (when another package manager holds apt's lock, waiting up to ${lock_wait} s for it)"
apt_get update -qq
apt_get install -y --no-install-recommends "${missing[@]}"
