#!/bin/sh
# Checks that the library spells the time-axis items of the data tree ("DW", "XOFF" and "SW") in
# one place only, data/tree/time_axis.{h,cpp}: every other library source reads and writes them
# through its accessors or names them by its constants, so their units stay one decision.
# The host programs (gui/, console/) see only include/quor/ and are not read, nor are the tests,
# benchmarks and fuzz targets. Comments are not read.
# Usage: scripts/check_time_axis_names.sh [repository folder]; prints each offence, exits 1 if
# there is one.
root=${1:-$(dirname "$0")/..}
files=
for folder in runtime math arrays data evaluation graphics app spinsim; do
  [ -d "$root/$folder" ] || continue
  for file in $(find "$root/$folder" -name '*.h' -o -name '*.cpp' -o -name '*.inc' | sort); do
    case ${file#"$root"/} in data/tree/time_axis.h | data/tree/time_axis.cpp) continue ;; esac
    files="$files $file"
  done
done
[ -n "$files" ] || exit 0
# shellcheck disable=SC2086
LC_ALL=C awk -v root="$root/" '
  FNR == 1 {
    file = FILENAME
    if (index(file, root) == 1) file = substr(file, length(root) + 1)
    comment = 0
  }
  comment { if ($0 ~ /\*\//) comment = 0; next }
  /^[ \t]*\/\*/ && $0 !~ /\*\// { comment = 1; next }
  { line = $0; sub(/\/\/.*/, "", line) }
  line ~ /"(DW|XOFF|SW)"/ { print file ":" FNR ": time-axis item spelled out: " $0; bad = 1 }
  END { exit bad }' $files
