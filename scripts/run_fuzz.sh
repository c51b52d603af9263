#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz into build-fuzz/ (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each of them.
#
#   scripts/run_fuzz.sh                  every target searches for 60 seconds (past a finding: each
#                                        one is named)
#   scripts/run_fuzz.sh --seconds N      ... for N seconds each
#   scripts/run_fuzz.sh --large          the picture, configuration and frame targets may make
#                                        inputs as large as the client takes (see large_len) from
#                                        the first input on
#   scripts/run_fuzz.sh --max-len N      ... or as large as N bytes
#   scripts/run_fuzz.sh --regression     no search: every target runs once over its seeds and the
#                                        saved findings (for CI)
#   scripts/run_fuzz.sh ... fuzz_models  only the targets named
#
# Seeds are made afresh from the stand-in backend's demo data, the tests' JSON and texts and the
# program's pictures, with the help desk's socket frames for the frame target and one small
# picture of each structure the growth repeats (tests/fuzz/make_seeds.py); what a search adds is
# kept in build-fuzz/fuzz/corpus/<target>/. The picture, configuration and frame targets grow
# their inputs by structure (tests/fuzz/fuzz_growth.cpp). An input may take 10 s and 2048 MB
# (resident), on any thread (tests/fuzz/fuzz_support.cpp); one that takes more is a finding.
# Each target runs on a 1 MiB stack, the stack of the program's main thread on Windows, where
# every input is read and every picture drawn.
# ZANTO_FUZZ_JOBS sets the build's parallel jobs (all processors when unset). Any finding
# fails the run and is named: the input is saved as build-fuzz/fuzz/findings/<target>/crash-...;
# copy it to tests/fuzz/findings/<target>/ and make it a row of a unit test, so that later runs
# and the regression run read it again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZANTO_FUZZ_BUILD_DIR:-$root/build-fuzz}

seconds=60
regression=0
max_len=
large=0
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift ;;
    --max-len) max_len=$2; shift ;;
    --large) large=1 ;;
    --regression) regression=1 ;;
    fuzz_*) targets+=("$1") ;;
    *) echo "usage: $0 [--seconds N] [--large | --max-len N] [--regression] [fuzz_target...]" >&2; exit 2 ;;
  esac
  shift
done
all=(fuzz_models fuzz_chat_frames fuzz_deeplinks fuzz_pictures fuzz_mirrors fuzz_preferences fuzz_tunnel_config fuzz_core_output)
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")

# The largest input the client takes for the targets whose inputs may be large: a picture
# download (NetworkSvgLoader::kMaxBytes), an answer's body (the configuration comes as one) and a
# socket message (ChatApi::kMaxSocketMessageBytes).
large_len() {
  case "$1" in
    fuzz_pictures) echo $((512 * 1024)) ;;
    fuzz_tunnel_config) echo $((8 * 1024 * 1024)) ;;
    fuzz_chat_frames) echo $((1024 * 1024)) ;;
  esac
}

seed_sources() {
  local t=$root/tests
  case "$1" in
    fuzz_models) echo "--match ^\\s*[\\[{] $t/support/standin_backend/demo_data.json $t/data/model_*.cpp $t/data/remote_*.cpp $t/data/repository_*.cpp" ;;
    fuzz_chat_frames) echo "--frames --match ^\\s*[\\[{] $t/data/chat_client_test.cpp $t/data/model_other_test.cpp $t/presentation/chat*.cpp" ;;
    fuzz_deeplinks) echo "--match :// $t/presentation/deeplink*.cpp $t/e2e/*.cpp" ;;
    fuzz_pictures) echo "--shapes svg --match <svg $(find "$root/app/assets" -name '*.svg' | sort | tr '\n' ' ') $t/core/*icon*.cpp" ;;
    fuzz_mirrors) echo "--match https?:// $t/data/http_*.cpp $t/support/standin_backend/demo_build_config.json" ;;
    fuzz_preferences) echo "--match ^\\s*[\\[{] $t/data/storage_*.cpp $t/foundation/*pref*.cpp" ;;
    fuzz_tunnel_config) echo "--match ^\\s*[\\[{] $t/data/tunnel_config_rewrite_test.cpp $t/presentation/vpn_cubit_test.cpp $t/presentation/exceptions_cubit_test.cpp" ;;
    # The first two bytes of an input give the read size (here 0x0010 + 1 = 17 bytes).
    fuzz_core_output) echo "--prefix \\x00\\x10 $t/tunnel/*.cpp" ;;
  esac
}

if [ ! -f "$build/CMakeCache.txt" ]; then
  CXX=${CXX:-clang++-16} cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZANTO_BUILD_CONFIG= \
    -DZANTO_BUILD_TESTS=OFF -DZANTO_BUILD_FUZZ=ON >/dev/null
fi
cmake --build "$build" --target fuzz_targets --parallel "${ZANTO_FUZZ_JOBS:-$(nproc)}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
symbolizer=$(command -v llvm-symbolizer-16 || command -v llvm-symbolizer || true)
[ -z "$symbolizer" ] || export ASAN_SYMBOLIZER_PATH="$symbolizer"

work=$build/fuzz
failed=()
summary=()
for target in "${targets[@]}"; do
  seeds=$work/seeds/$target corpus=$work/corpus/$target findings=$work/findings/$target
  saved=$root/tests/fuzz/findings/$target
  rm -rf "$seeds"
  mkdir -p "$corpus" "$findings" "$saved"
  # shellcheck disable=SC2046 # the sources are words
  python3 "$root/tests/fuzz/make_seeds.py" "$seeds" $(seed_sources "$target") 2>/dev/null
  options=(-dict="$root/tests/fuzz/$target.dict" -artifact_prefix="$findings/" -timeout=10 -rss_limit_mb=2048
           -print_final_stats=1)
  len=
  if [ -n "$(large_len "$target")" ]; then
    [ -z "$max_len" ] || len=$max_len
    if [ "$large" -eq 1 ]; then
      len=$(large_len "$target")
      # Without it libFuzzer starts with short inputs and lengthens them only slowly.
      options+=(-len_control=0)
    fi
  fi
  if [ "$regression" -eq 1 ]; then
    # A saved finding is read whole, however large (libFuzzer cuts longer inputs to max_len).
    largest=$(find "$saved" "$seeds" -type f -printf '%s\n' | sort -n | tail -1)
    big=$(large_len "$target")
    len=$(( ${largest:-0} > ${big:-0} ? ${largest:-0} : ${big:-0} ))
    [ "$len" -gt 0 ] || len=
  fi
  [ -z "$len" ] || options+=(-max_len="$len")
  log=$work/$target.log
  echo "== $target" >&2
  status=0
  touch "$work/$target.start"
  : >"$log"
  # (Its own stderr aside too: the shell would name a search that a finding aborted.)
  run() { (ulimit -s 1024 && exec "$build/fuzz/$target" "${options[@]}" "$@" "$corpus" "$seeds" "$saved") >>"$log" 2>&1; } 2>/dev/null
  if [ "$regression" -eq 1 ]; then
    run -runs=0 || status=$?
  else
    # One search after another until the time is up, each going on from the corpus the ones
    # before grew, so that the search goes on past a finding and names every one; a finding
    # made before (an input of the corpus itself) ends it.
    end=$((SECONDS + seconds))
    while [ $((end - SECONDS)) -gt 0 ]; do
      made=$(find "$findings" -type f | wc -l)
      echo "== search" >>"$log"
      run -max_total_time=$((end - SECONDS)) && break
      [ "$(find "$findings" -type f | wc -l)" -gt "$made" ] || { status=1; break; }
    done
  fi
  # The executions of every search.
  execs=$(awk '/^== search/ { total += last; last = 0 } /^stat::number_of_executed_units:/ { last = $2 }
               /^#[0-9]+[ \t]/ { last = substr($1, 2) } END { print total + last }' "$log")
  allowed=${len:-$(sed -n 's/.*libFuzzer will not generate inputs larger than \([0-9]*\) bytes.*/\1/p' "$log" | tail -1)}
  inputs=$(find "$corpus" "$seeds" "$saved" -type f | wc -l)
  artifacts=$(find "$findings" -type f -newer "$work/$target.start")
  [ -z "$artifacts" ] || [ "$status" -ne 0 ] || status=1
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log" >&2
    for artifact in $artifacts; do
      sum=$(sha1sum "$artifact" | cut -d' ' -f1)
      same=$(find "$seeds" "$saved" "$corpus" -type f -exec sha1sum {} + | awk -v s="$sum" '$1 == s && !named { print $2; named = 1 }')
      echo "$target: finding $artifact${same:+ (the input $same)}" >&2
    done
    failed+=("$target")
  fi
  summary+=("$(printf '%-20s %12s executions  max_len %9s  %6s inputs  %s' "$target" "${execs:-?}" "${allowed:-?}" "$inputs" \
                 "$([ "$status" -eq 0 ] && echo ok || echo "FINDING (log $log)")")")
done

printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "findings in: ${failed[*]}" >&2
  exit 1
fi
