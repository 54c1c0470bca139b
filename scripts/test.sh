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

# The options are given in full: the run command configures build/ without tests or benchmarks.
run_build build -DCMAKE_BUILD_TYPE=Release -DQUOR_TESTS=ON -DQUOR_BENCH=ON
ASAN_OPTIONS=allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_build build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUOR_SANITIZE=ON -DQUOR_TESTS=ON -DQUOR_BENCH=OFF
