#!/bin/sh
# Checks that every source of the test programs can share a unity batch with any other (the
# support library, tests/support/, tests/fixtures/ and the instrument file writers beside the
# format tests, tests/data/formats/signal_zone.cpp and tests/data/formats/*/*_files.cpp, is
# compiled file by file and not checked).
# A source's own helpers, constants, using lines and tests stand in one namespace named for its
# path below tests/, '/' and other characters that cannot stand in a name becoming '_'
# (tests/runtime/text/strings_test.cpp -> runtime_text_strings_test). Outside that namespace a
# *_test.cpp file holds only preprocessor lines, comments and the lines that open and close
# enclosing named namespaces; a helper source (any other .cpp) may also define what its header
# declares (calling its own helpers qualified by the namespace's name), but nothing with internal
# linkage or that could be defined twice unnoticed. No source has an anonymous namespace or
# includes a header after its first namespace line, and every macro a source defines it also
# undefines before its end.
# Usage: scripts/check_unity_safe.sh [tests folder]; prints each offence, exits 1 if there is one.
tests=${1:-$(dirname "$0")/../tests}
files=
for file in $(find "$tests" -name '*.cpp' | sort); do
  case ${file#"$tests"/} in
    headers/* | support/* | fixtures/* | data/formats/signal_zone.cpp | data/formats/*/*_files.cpp) continue ;;
  esac
  files="$files $file"
done
[ -n "$files" ] || exit 0
# One awk reads every source; its state is that of the file it reads, settled at the next file's
# first line and at the end.
# shellcheck disable=SC2086
LC_ALL=C awk -v tests="$tests/" '
  function offence(line, what, text) { print file ":" line ": " what ": " text; bad = 1 }
  function start(name) {
    file = substr(name, length(tests) + 1)
    id = file
    sub(/\.cpp$/, "", id)
    gsub(/[^A-Za-z0-9_]/, "_", id)
    strict = file ~ /_test\.cpp$/
    comment = seen_namespace = inside = found = told = 0
    split("", defined)
  }
  function finish() {
    for (name in defined) offence(defined[name], "macro never undefined", name)
    if (strict && !found) offence(0, "no namespace " id, "")
  }
  # An empty file has no first line: it is settled in its place among the arguments.
  function settle_empty_until(name) {
    while (++argument < ARGC && ARGV[argument] != name) {
      start(ARGV[argument])
      finish()
    }
  }
  FNR == 1 {
    if (file != "") finish()
    settle_empty_until(FILENAME)
    start(FILENAME)
  }
  comment { if ($0 ~ /\*\//) comment = 0; next }
  /^[ \t]*\/\*/ && $0 !~ /\*\// { comment = 1; next }
  /^[ \t]*#[ \t]*define[ \t]/ { name = $0; sub(/^[ \t]*#[ \t]*define[ \t]+/, "", name);
                                sub(/[^A-Za-z0-9_].*/, "", name); defined[name] = FNR }
  /^[ \t]*#[ \t]*undef[ \t]/ { name = $0; sub(/^[ \t]*#[ \t]*undef[ \t]+/, "", name);
                               sub(/[^A-Za-z0-9_].*/, "", name); delete defined[name] }
  /^[ \t]*#[ \t]*include/ && seen_namespace { offence(FNR, "include after a namespace line", $0) }
  /^[ \t]*namespace[ \t]*\{/ { offence(FNR, "anonymous namespace", $0) }
  /^[ \t]*namespace[ \t]/ { seen_namespace = 1 }
  $0 == "namespace " id " {" { inside = 1; found = 1; next }
  $0 == "}  // namespace " id { inside = 0; next }
  inside || /^[ \t]*$/ || /^[ \t]*\/\// || /^[ \t]*#/ { next }
  /^namespace [A-Za-z0-9_:]+ \{$/ || /^\}  \/\/ namespace [A-Za-z0-9_:]+$/ { next }
  strict { if (!told++) offence(FNR, "outside namespace " id " (first such line)", $0); next }
  /^(static|using|typedef|constexpr|inline|template|struct|class|enum|union|namespace|TEST|TYPED_TEST|INSTANTIATE)[^A-Za-z0-9_]/ ||
  /^const [^(]*=/ { offence(FNR, "outside namespace " id, $0) }
  END {
    if (file != "") finish()
    settle_empty_until("")
    exit bad
  }' $files
