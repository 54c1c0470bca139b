#!/bin/sh
# Checks that every reader of a file format the hosts load is fuzzed and tested. A format is a
# folder data/formats/<format>/; its readers are the sources named *_reader.cpp or *_import.cpp
# there. Each reader <name>.cpp needs
#   - its fuzz target fuzz/<name>_fuzzer.cpp,
#   - its seeds in data/formats/<format>/fuzz_seeds/ (at least one file),
#   - its campaign "<name>:$formats/<format>/fuzz_seeds" in fuzz_all of scripts/test.sh,
#   - its test tests/data/formats/<format>/<name>_test.cpp,
# and an instrument reader (*_reader.cpp) also its synthetic file writer
# tests/data/formats/<format>/<format>_files.{h,cpp}.
# Usage: scripts/check_format_folders.sh [repository folder]; prints each step left out (as the
# recipe "A source type" of docs/ARCHITECTURE.md numbers them), exits 1 if there is one.
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2
status=0
missing() {
  echo "$1"
  status=1
}
# The body of fuzz_all in scripts/test.sh, where the campaigns are listed.
campaigns=$(sed -n '/^fuzz_all() {/,/^}/p' scripts/test.sh)
for source in data/formats/*/*_reader.cpp data/formats/*/*_import.cpp; do
  [ -e "$source" ] || continue
  folder=${source%/*}
  format=${folder##*/}
  name=${source##*/}
  name=${name%.cpp}
  [ -f "fuzz/${name}_fuzzer.cpp" ] ||
    missing "$source: no fuzz target fuzz/${name}_fuzzer.cpp (step 6, fuzzing)"
  if ! ls "$folder/fuzz_seeds/" 2>/dev/null | grep -q .; then
    missing "$source: no fuzz seeds in $folder/fuzz_seeds/ (step 6, fuzzing)"
  fi
  printf '%s\n' "$campaigns" | grep -q "${name}:\$formats/${format}/fuzz_seeds" ||
    missing "$source: no campaign ${name}:\$formats/${format}/fuzz_seeds in fuzz_all of scripts/test.sh (step 6, fuzzing)"
  [ -f "tests/data/formats/$format/${name}_test.cpp" ] ||
    missing "$source: no test tests/data/formats/$format/${name}_test.cpp (step 7, tests)"
  case $name in
    *_reader)
      for writer in h cpp; do
        [ -f "tests/data/formats/$format/${format}_files.$writer" ] ||
          missing "$source: no synthetic file writer tests/data/formats/$format/${format}_files.$writer (step 7, tests)"
      done
      ;;
  esac
done
exit $status
