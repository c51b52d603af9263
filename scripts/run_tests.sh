#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test.
#
#   scripts/run_tests.sh              build into build/ and run the suite
#   scripts/run_tests.sh --sanitize   build into build-sanitize/ with AddressSanitizer and
#                                     UndefinedBehaviorSanitizer and run the suite; any report
#                                     fails the run
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

sanitize=0
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize=1 ;;
    *) echo "usage: $0 [--sanitize]" >&2; exit 2 ;;
  esac
done

"$root/scripts/setup.sh"
export QT_QPA_PLATFORM=offscreen

# The tests are built with the example configuration, whatever an earlier build in the same
# folder chose (the build folder remembers the choice; an empty one goes back to the example).
if [ "$sanitize" -eq 1 ]; then
  export ZANTO_BUILD_DIR=${ZANTO_BUILD_DIR:-$root/build-sanitize}
  flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  "$root/scripts/build.sh" -DZANTO_BUILD_CONFIG= -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
  # Leak checking stays off: Qt's and the font machinery's process-lifetime allocations would
  # drown real reports, and object lifetimes are what this run is for.
  export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:detect_stack_use_after_return=1:strict_init_order=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  # A report names its frames only through a symbolizer the runtime can find.
  symbolizer=$(command -v llvm-symbolizer-16 || command -v llvm-symbolizer || true)
  [ -z "$symbolizer" ] || export ASAN_SYMBOLIZER_PATH="$symbolizer"
else
  "$root/scripts/build.sh" -DZANTO_BUILD_CONFIG=
fi

cd "${ZANTO_BUILD_DIR:-$root/build}"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300
