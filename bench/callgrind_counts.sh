#!/bin/bash
# Instructions per call of named functions, counted by callgrind over one iteration of each
# selected benchmark: these counts do not depend on the load of the machine, where times do.
#
#   bench/callgrind_counts.sh PROGRAM FILTER FUNCTION...
#
# PROGRAM is a benchmark program (./build/bench/special_bessel_bench), FILTER its
# --benchmark_filter, each FUNCTION a function's name without its namespace or arguments
# (rBesselKnuDefinitive, gsl_sf_bessel_Knu, StdSortValues). --benchmark_min_time=1e-9 makes every
# selected benchmark run exactly one iteration. For each FUNCTION the script prints the calls
# counted, the instructions of those calls with everything they call (inclusive), and their
# quotient. Needs valgrind (callgrind and callgrind_annotate); nothing else runs it.
set -euo pipefail

if [ $# -lt 3 ]; then
  echo "usage: $0 PROGRAM FILTER FUNCTION..." >&2
  exit 2
fi
program=$1
filter=$2
shift 2

out=$(mktemp)
trap 'rm -f "$out"' EXIT
valgrind --tool=callgrind --callgrind-out-file="$out" "$program" \
  --benchmark_filter="$filter" --benchmark_min_time=1e-9 >&2

tree=$(callgrind_annotate --tree=caller --inclusive=yes --threshold=100 "$out")
printf '%-28s %12s %16s %14s\n' function calls instructions per_call
for name in "$@"; do
  # In the caller tree each function's block lists its callers ("<", each with the inclusive cost
  # of its calls and their number "(12,345x)") above the function's own line ("*"); blocks are
  # separated by empty lines. Calls from another of the named functions are left out (rExpM1
  # calls expm1 itself), so each function is counted over the calls its benchmark makes.
  awk -v name="$name" -v names="$*" '
    function number(s) { gsub(",", "", s); return s + 0 }
    function named(line, who) {
      sub(/ \[[^]]*\]$/, "", line)
      sub(/ \([0-9,]+x\)$/, "", line)
      return line ~ ("[:]([^ ]*::)?" who "([(@].*)?$")
    }
    function by_another(line, i, n, list) {
      n = split(names, list, " ")
      for (i = 1; i <= n; ++i)
        if (list[i] != name && named(line, list[i])) return 1
      return 0
    }
    /^$/ { callers = 0; next }
    / < / { caller[++callers] = $0; next }
    / \* / {
      if (named($0, name))
        for (i = 1; i <= callers; ++i) {
          if (by_another(caller[i])) continue
          if (match(caller[i], /\(([0-9,]+)x\)/)) {
            calls += number(substr(caller[i], RSTART + 1, RLENGTH - 3))
            split(caller[i], field, " ")
            total += number(field[1])
          }
        }
      callers = 0
    }
    END {
      if (calls == 0) { printf "%-28s %12s\n", name, "not called"; exit }
      printf "%-28s %12d %16.0f %14.1f\n", name, calls, total, total / calls
    }' <<<"$tree"
done
