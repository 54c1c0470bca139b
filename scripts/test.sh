#!/usr/bin/env bash
# Installs what is missing (Debian, as root), builds Quor, and runs every test twice: in the
# release build and in a build with AddressSanitizer and UndefinedBehaviorSanitizer; the tests of
# threads run a third time under ThreadSanitizer.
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
  # A build folder configured earlier without tests must not pass as an empty success. The
  # source checks, CTest tests too, ran once before anything was built (below).
  ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$jobs" --timeout 600 \
    --label-exclude source_checks
}

# Bounded libFuzzer campaigns (fuzz/, built with clang), all at once for fuzz_seconds each: the
# instrument readers, the script runner, the step record, the text import, the parameter
# expressions and the configuration commands. Each works in a temporary folder (its corpus copy,
# its inputs and any crash artifact), removed afterwards; a finding fails the run. With ten
# campaigns on two cores each gets a share of them, and the phase takes as long as one.
fuzz_seconds=60
build_fuzz() {
  CC=clang CXX=clang++ cmake -S fuzz -B build-fuzz -G Ninja
  cmake --build build-fuzz -j "$jobs"
}

# run_fuzz TARGET SEEDS: the target build-fuzz/TARGET_fuzzer from the seeds in the folder SEEDS (a
# file format's seeds stand beside its reader, data/formats/<format>/fuzz_seeds/, the others in
# fuzz/corpus/<target>/).
run_fuzz() {
  local target=$1 seeds=$2
  local work status=0
  work=$(mktemp -d)
  mkdir "$work/corpus"
  cp "$seeds"/* "$work/corpus/"
  # The campaign's progress lines go to a log; its closing lines (or, on a finding, the report
  # and the input that caused it) are shown. A smaller quarantine than ASan's 256 MB keeps ten
  # campaigns side by side within a few GB and lets each reuse its memory sooner. The targets
  # bound one input's work to about 2 s of a core; sharing two cores ten ways stretches that
  # fourfold or more, hence the 25 s time limit of an input.
  (cd "$work" && TMPDIR="$work" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=64" \
    "$OLDPWD/build-fuzz/${target}_fuzzer" corpus -max_total_time="$fuzz_seconds" -timeout=25 \
    -rss_limit_mb=2048 -malloc_limit_mb=2048 -artifact_prefix="$work/" -print_final_stats=1 \
    >"$work/fuzz.log" 2>&1) || status=$?
  echo "fuzzing $target:"
  if [ "$status" -ne 0 ]; then
    tail -n 80 "$work/fuzz.log"
    for f in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
      [ -e "$f" ] && { echo "finding: $f"; od -c "$f" | head -n 40; }
    done
  else
    grep -E '^(Done|stat::number_of_executed_units)' "$work/fuzz.log" || true
  fi
  rm -rf "$work"
  return "$status"
}

# The campaigns run side by side (each is bounded by wall-clock time) and report in order; each
# entry is TARGET:SEEDS.
fuzz_all() {
  local formats=data/formats commands=fuzz/corpus
  local campaigns=(stelar_reader:$formats/stelar/fuzz_seeds oxford_reader:$formats/oxford/fuzz_seeds
    varian_reader:$formats/varian/fuzz_seeds bruker_reader:$formats/bruker/fuzz_seeds
    spin_track_reader:$formats/spin_track/fuzz_seeds text_import:$formats/text/fuzz_seeds script_runner:$commands/script_runner
    step_record:$commands/step_record param_expression:$commands/param_expression
    config_file:$commands/config_file)
  local pids=() logs=() failed=0 i
  for i in "${!campaigns[@]}"; do
    logs[i]=$(mktemp)
    run_fuzz "${campaigns[i]%%:*}" "${campaigns[i]#*:}" >"${logs[i]}" 2>&1 &
    pids[i]=$!
  done
  for i in "${!campaigns[@]}"; do
    wait "${pids[i]}" || failed=1
    cat "${logs[i]}"
    rm -f "${logs[i]}"
  done
  return "$failed"
}

# The source checks, before the long phases (each build's CTest holds them too; the header
# check, which reads the built libraries, runs there alone: check_header_layers).
# Every test source can share a unity batch with any other (the rule is in the script).
sh scripts/check_unity_safe.sh
sh scripts/check_boundary_names.sh  # gui/ keeps no copy of what include/quor/ defines
sh scripts/check_test_layout.sh     # the tests mirror the sources
sh scripts/check_time_axis_names.sh  # only data/tree/time_axis.* names "DW", "XOFF" and "SW"
sh scripts/check_format_folders.sh   # every reader of a format is fuzzed and tested

# The fuzzing campaigns run first, so that the test runs' summaries close the output.
build_fuzz
fuzz_all
# The options are given in full: the run command configures build/ without tests or benchmarks.
run_build build -DCMAKE_BUILD_TYPE=Release -DQUOR_TESTS=ON -DQUOR_BENCH=ON
ASAN_OPTIONS=allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_build build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUOR_SANITIZE=ON -DQUOR_TESTS=ON -DQUOR_BENCH=OFF
# The tests of application objects in threads (tests/threads/) once more, against the library
# built with ThreadSanitizer: that build holds only the library and this one program, and any
# report of the sanitizer fails its test.
TSAN_OPTIONS=halt_on_error=1 \
  run_build build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUOR_TSAN=ON -DQUOR_TESTS=ON -DQUOR_BENCH=OFF
