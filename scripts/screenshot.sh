#!/usr/bin/env bash
# Refreshes the README's picture: installs what is missing (Debian, as root), builds the desktop
# program's tests in build/ as the test command does, runs the example's GUI test (it evaluates
# the example with "Plain + Profile" and keeps screenshots of the main window beside the test
# program) and copies its screenshot of zone 5's page over docs/images/example_zone_fit.png.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
install_missing_packages "${QUOR_TEST_PACKAGES[@]}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUOR_TESTS=ON -DQUOR_BENCH=ON
cmake --build build -j "$(nproc)" --target test_gui
rm -f build/tests/example_zone_fit.png
ctest --test-dir build -R '^ExampleEvaluation\.' --output-on-failure --no-tests=error
cp build/tests/example_zone_fit.png docs/images/example_zone_fit.png
echo "docs/images/example_zone_fit.png: refreshed"
