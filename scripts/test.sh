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
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600
}

# A bounded libFuzzer campaign on the Stelar reader (fuzz/, built with clang). It works in a
# temporary folder (its corpus copy, its inputs and any crash artifact), removed afterwards; a
# finding fails the run.
run_fuzz() {
  CC=clang CXX=clang++ cmake -S fuzz -B build-fuzz -G Ninja
  cmake --build build-fuzz -j "$jobs"
  local work status=0
  work=$(mktemp -d)
  mkdir "$work/corpus"
  cp fuzz/corpus/stelar/* "$work/corpus/"
  (cd "$work" && TMPDIR="$work" "$OLDPWD/build-fuzz/stelar_reader_fuzzer" corpus \
    -max_total_time=60 -timeout=10 -artifact_prefix="$work/" -print_final_stats=1) || status=$?
  rm -rf "$work"
  return "$status"
}

run_build build -DCMAKE_BUILD_TYPE=Release
ASAN_OPTIONS=allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_build build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUOR_SANITIZE=ON -DQUOR_BENCH=OFF
run_fuzz
