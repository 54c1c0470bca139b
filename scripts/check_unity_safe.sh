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
status=0
for file in $(find "$tests" -name '*.cpp' | sort); do
  rel=${file#"$tests"/}
  case $rel in
    headers/* | support/* | fixtures/* | data/formats/signal_zone.cpp | data/formats/*/*_files.cpp) continue ;;
  esac
  id=$(printf '%s' "${rel%.cpp}" | tr -c 'A-Za-z0-9_' '_')
  case $rel in *_test.cpp) strict=1 ;; *) strict=0 ;; esac
  awk -v id="$id" -v strict="$strict" -v file="$rel" '
    function offence(what) { print file ":" FNR ": " what ": " $0; bad = 1 }
    comment { if ($0 ~ /\*\//) comment = 0; next }
    /^[ \t]*\/\*/ && $0 !~ /\*\// { comment = 1; next }
    /^[ \t]*#[ \t]*define[ \t]/ { name = $0; sub(/^[ \t]*#[ \t]*define[ \t]+/, "", name);
                                  sub(/[^A-Za-z0-9_].*/, "", name); defined[name] = FNR }
    /^[ \t]*#[ \t]*undef[ \t]/ { name = $0; sub(/^[ \t]*#[ \t]*undef[ \t]+/, "", name);
                                 sub(/[^A-Za-z0-9_].*/, "", name); delete defined[name] }
    /^[ \t]*#[ \t]*include/ && seen_namespace { offence("include after a namespace line") }
    /^[ \t]*namespace[ \t]*\{/ { offence("anonymous namespace") }
    /^[ \t]*namespace[ \t]/ { seen_namespace = 1 }
    $0 == "namespace " id " {" { inside = 1; found = 1; next }
    $0 == "}  // namespace " id { inside = 0; next }
    inside || /^[ \t]*$/ || /^[ \t]*\/\// || /^[ \t]*#/ { next }
    /^namespace [A-Za-z0-9_:]+ \{$/ || /^\}  \/\/ namespace [A-Za-z0-9_:]+$/ { next }
    strict { if (!told++) offence("outside namespace " id " (first such line)"); next }
    /^(static|using|typedef|constexpr|inline|template|struct|class|enum|union|namespace|TEST|TYPED_TEST|INSTANTIATE)[^A-Za-z0-9_]/ ||
    /^const [^(]*=/ { offence("outside namespace " id) }
    END {
      for (name in defined) { FNR = defined[name]; $0 = name; offence("macro never undefined") }
      if (strict && !found) { FNR = 0; $0 = ""; offence("no namespace " id) }
      exit bad
    }' "$file" || status=1
done
exit $status
