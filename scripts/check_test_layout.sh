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
# One awk reads the sources' homes and folders, then judges every test.
find tests -name '*_test.cpp' | sort | LC_ALL=C awk -v homes="$homes" -v folders="$folders" '
  BEGIN {
    while ((getline line < homes) > 0) {
      n = index(line, " ")
      name = substr(line, 1, n - 1)
      if (name in home)
        home[name] = home[name] "\n" substr(line, n + 1)
      else
        home[name] = substr(line, n + 1)
    }
    while ((getline line < folders) > 0) folder[line] = 1
  }
  {
    test = $0
    rel = substr(test, 7)
    dir = rel
    sub(/\/[^\/]*$/, "", dir)
    name = rel
    sub(/.*\//, "", name)
    sub(/_test\.cpp$/, "", name)
    if (dir ~ /^(support|fixtures|headers|client|threads)$/ || dir ~ /^(support|fixtures|headers)\//)
      next
    if (name in home) {
      count = split(home[name], named, "\n")
      for (i = 1; i <= count; ++i)
        if (named[i] == dir) next
      text = named[1]
      for (i = 2; i <= count; ++i) text = text " or " named[i]
      print test ": tests the source " name " of " text ", so it stands in tests/ under that folder"
      bad = 1
    } else if (dir == rel || !(dir in folder)) {
      print test ": tests/" dir " mirrors no source folder"
      bad = 1
    }
  }
  END { exit bad }'
