#!/usr/bin/env bash
# The Windows build check: every Qt-free Win32 file compiled with MinGW-w64 (tests/win32), and
# the console tests of that code run under Wine. CTest runs both steps (tests/CMakeLists.txt).
#
#   scripts/win32_check.sh build <folder>        configure and build tests/win32 into <folder>/build
#                                                and prepare the Wine prefix <folder>/wineprefix
#   scripts/win32_check.sh run <folder> <test>   run <folder>/build/<test>.exe under Wine
#   scripts/win32_check.sh configure <folder>    configure the whole client for Windows into
#                                                <folder>/configure, on the stand-in packages of
#                                                tests/win32/stub_prefix (nothing is built)
#
# scripts/setup.sh installs g++-mingw-w64-x86-64-posix and wine64.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() { echo "usage: $0 build <folder> | run <folder> <test> | configure <folder>" >&2; exit 2; }

# Debian's wine64 puts its loader in /usr/lib/wine, off PATH; its file list says where.
wine_loader() {
  local candidate
  for candidate in wine64 wine; do
    if command -v "$candidate" >/dev/null; then command -v "$candidate"; return; fi
  done
  for package in wine64 wine; do
    candidate=$(dpkg -L "$package" 2>/dev/null | grep -E '/wine64$' | head -n 1 || true)
    if [ -n "$candidate" ] && [ -x "$candidate" ]; then echo "$candidate"; return; fi
  done
  echo "win32_check: no Wine loader found (scripts/setup.sh installs wine64)" >&2
  exit 1
}

wine_environment() {
  export WINEPREFIX="$1/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
  unset DISPLAY
}

[ $# -ge 2 ] || usage
folder=$(mkdir -p "$2" && cd "$2" && pwd)
case "$1" in
  build)
    command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
      { echo "win32_check: x86_64-w64-mingw32-g++-posix not found (scripts/setup.sh installs it)" >&2; exit 1; }
    cmake -S "$root/tests/win32" -B "$folder/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$root/tests/win32/mingw-w64-x86_64.cmake" >/dev/null
    cmake --build "$folder/build" --parallel "$(nproc)"
    wine_environment "$folder"
    loader=$(wine_loader)
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      "$loader" wineboot --init >/dev/null 2>&1
    fi
    # Windows without a display: Wine's null graphics driver (the tests make top-level windows).
    if ! grep -q '"Graphics"="null"' "$WINEPREFIX/user.reg" 2>/dev/null; then
      "$loader" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
      # The desktop process keeps the driver it started with: wait until the server has ended.
      "$(dirname "$loader")/wineserver" -w || true
    fi
    ;;
  run)
    [ $# -eq 3 ] || usage
    wine_environment "$folder"
    loader=$(wine_loader)
    exec "$loader" "$folder/build/$3.exe"
    ;;
  configure)
    stub="$root/tests/win32/stub_prefix"
    PKG_CONFIG_LIBDIR="$stub/lib/pkgconfig" PKG_CONFIG_PATH="" \
      cmake -S "$root" -B "$folder/configure" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/tests/win32/mingw-w64-x86_64.cmake" \
        -DCMAKE_PREFIX_PATH="$stub" -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=BOTH -DZANTO_BUILD_TESTS=OFF \
        -DZANTO_V2RAY_DESKTOP_PLUGIN_LIB="$folder/v2ray_desktop_plugin.lib"
    ;;
  *) usage ;;
esac
