#!/bin/sh
# Checks that the tests mirror the sources. The test of a source <folder>/<name>.cpp (or .h) is
# tests/<folder>/<name>_test.cpp; a test named for no source (a topic, a fault, a road through
# several units) stands in the mirror of the folder whose code it drives. Where one name belongs to
# sources of several folders, the mirror of any of them will do. The tests' own folders stand
# apart: support/ and fixtures/ (shared helpers), headers/ (the public headers compiled alone),
# client/ (a program of the shared library alone), threads/ (also the ThreadSanitizer build's
# program) and console_host/.
# Usage: scripts/check_test_layout.sh [repository folder]; prints each offence, exits 1 if there
# is one.
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2
source_dirs="runtime math arrays data evaluation graphics app spinsim gui console"
# "<name> <folder>" for every source, e.g. "strings runtime/text".
homes=$(mktemp)
folders=$(mktemp)
trap 'rm -f "$homes" "$folders"' EXIT
# shellcheck disable=SC2086
find $source_dirs \( -name '*.cpp' -o -name '*.h' \) | sed 's|^\(.*\)/\([^/]*\)\.[ch]p*$|\2 \1|' |
  sort -u >"$homes"
# shellcheck disable=SC2086
find $source_dirs -type d >"$folders"
status=0
for test in $(find tests -name '*_test.cpp' | sort); do
  rel=${test#tests/}
  dir=${rel%/*}
  name=${rel##*/}
  name=${name%_test.cpp}
  case $dir in
    support | support/* | fixtures | fixtures/* | headers | headers/* | client | threads) continue ;;
  esac
  named=$(awk -v n="$name" '$1 == n { print $2 }' "$homes")
  if [ -n "$named" ]; then
    if ! printf '%s\n' "$named" | grep -qx "$dir"; then
      echo "$test: tests the source $name of $(echo $named | sed 's/ / or /g'), so it stands in tests/ under that folder"
      status=1
    fi
  elif [ "$dir" = "$rel" ] || ! grep -qx "$dir" "$folders"; then
    echo "$test: tests/$dir mirrors no source folder"
    status=1
  fi
done
exit $status
