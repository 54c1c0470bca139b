#!/usr/bin/env bash
# Installs what is missing (Debian, as root), builds Quor, its desktop program and its console
# host, writes the example (a Stelar file of pre-polarised and non-polarised zones at fields
# from 0.01 to 20 MHz with known R1, and its evaluation script) with the fixture generator, and
# opens it: the desktop program WinQuor when there is a display (the example first in its
# recent files; Automation > "Plain + Profile" evaluates it with the setup as shipped), else
# the console host on it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
install_missing_packages "${QUOR_BUILD_PACKAGES[@]}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUOR_TESTS=OFF -DQUOR_BENCH=OFF
cmake --build build -j "$(nproc)" --target Quor64 console write_example WinQuor WinQuorRecent
example=build/example
mkdir -p "$example"
build/tests/fixtures/example/write_example "$example"
echo "example: $example/example.sdf (the R1 of its zones in $example/example_r1.txt)"
if [ -n "${DISPLAY:-}" ]; then
  build/WinQuorRecent "$example/example.sdf" 5
  exec build/WinQuor
fi
exec build/console/console "$example/example.sdf" "$example/example.evp"
