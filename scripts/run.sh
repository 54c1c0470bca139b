#!/usr/bin/env bash
# Installs what is missing (Debian, as root), builds Quor and lists what the library exports.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
install_missing_packages "${QUOR_BUILD_PACKAGES[@]}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUOR_TESTS=OFF -DQUOR_BENCH=OFF
cmake --build build -j "$(nproc)" --target Quor64
echo "libQuor64.so exports:"
nm -D --defined-only build/libQuor64.so | awk '{print "  " $3}' | grep -v -E '^  (_init|_fini|_edata|_end|__bss_start)$' | sort
