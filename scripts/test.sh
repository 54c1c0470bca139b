#!/usr/bin/env bash
# Installs what is missing (Debian, as root), builds Quor, and runs every test twice: in the
# release build and in a build with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
install_missing_packages "${QUOR_TEST_PACKAGES[@]}"
ensure_comma_locale

jobs=$(nproc)
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"

run_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$jobs"
  # A build folder configured earlier without tests must not pass as an empty success.
  ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$jobs" --timeout 600
}

# Bounded libFuzzer campaigns (fuzz/, built with clang), one per target and its seed corpus
# fuzz/corpus/<name>/. Each works in a temporary folder (its corpus copy, its inputs and any
# crash artifact), removed afterwards; a finding fails the run.
build_fuzz() {
  CC=clang CXX=clang++ cmake -S fuzz -B build-fuzz -G Ninja
  cmake --build build-fuzz -j "$jobs"
}

run_fuzz() {
  local target=$1 corpus=$2
  local work status=0
  work=$(mktemp -d)
  mkdir "$work/corpus"
  cp "fuzz/corpus/$corpus"/* "$work/corpus/"
  # The campaign's progress lines go to a log; its closing lines (or, on a finding, the report
  # and the input that caused it) are shown.
  (cd "$work" && TMPDIR="$work" "$OLDPWD/build-fuzz/$target" corpus \
    -max_total_time=60 -timeout=10 -artifact_prefix="$work/" -print_final_stats=1 \
    >"$work/fuzz.log" 2>&1) || status=$?
  if [ "$status" -ne 0 ]; then
    tail -n 80 "$work/fuzz.log"
    for f in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
      [ -e "$f" ] && { echo "finding: $f"; od -c "$f" | head -n 40; }
    done
  else
    echo "$target:"
    grep -E '^(Done|stat::number_of_executed_units)' "$work/fuzz.log" || true
  fi
  rm -rf "$work"
  return "$status"
}

# The fuzzing campaigns run first, so that the test runs' summaries close the output.
build_fuzz
run_fuzz stelar_reader_fuzzer stelar
run_fuzz bruker_reader_fuzzer bruker
# The options are given in full: the run command configures build/ without tests or benchmarks.
run_build build -DCMAKE_BUILD_TYPE=Release -DQUOR_TESTS=ON -DQUOR_BENCH=ON
ASAN_OPTIONS=allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_build build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUOR_SANITIZE=ON -DQUOR_TESTS=ON -DQUOR_BENCH=OFF
