#!/usr/bin/env bash
# Installs the Debian 12 packages the client needs to build, run and test, when missing.
set -euo pipefail

packages=(
  build-essential clang-16 libclang-rt-16-dev cmake ninja-build ccache pkg-config python3
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-websockets-dev qt6-qpa-plugins libqt6svg6 qt6-translations-l10n
  qt6-webengine-dev
  qcoro-qt6-dev nlohmann-json3-dev libsqlite3-dev libqrencode-dev libzxing-dev libfontconfig-dev
  libgtest-dev libgmock-dev libgl-dev
  xvfb xauth fonts-dejavu-core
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
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
