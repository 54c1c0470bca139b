#!/bin/sh
# Checks that a layer of the library uses no header of a higher layer. The layers, lowest first,
# are CMake's QUOR_LAYERS, each a folder whose sources make the static library
# libquor_<layer>.a of the build.
# 1. Every exported header (include/quor/*.h) belongs to one layer: the one whose library
#    defines the names it declares (its QUOR_API lines); a header that declares none (types and
#    constants only) belongs to the highest layer among the headers it includes, the lowest
#    layer when it includes none, so that any header may include it. Offences: a header
#    declaring names defined in two layers, a declared name that no layer defines, and an
#    #include "quor/..." of a header of a higher layer.
# 2. Every source and internal header of a layer (each .cpp and .h under its folder) includes
#    only exported headers of its own or a lower layer, and internal headers under the folders
#    of its own or a lower layer. Offences: an #include "quor/X.h" of a higher layer's header,
#    an #include "<layer>/..." of a higher layer's folder.
# 3. Every name the shared library exports (its dynamic symbol table) is declared by a QUOR_API
#    line of a header of include/quor/: a host finds each export there. Offence: an exported
#    name no header declares (a definition marked QUOR_API whose declaration was left out).
# The definitions are read from the libraries' symbol tables (nm) rather than from the sources:
# names are also defined through alias macros (QUOR_ALIAS_OF, QUOR_KILL_ALIAS), which only the
# symbol tables show as they are. So this runs after the build, as a CTest test.
# Usage: scripts/check_header_layers.sh [repository folder] [build folder] [shared library];
# prints each offence, exits 1 if there is one, 2 when the layers or a library cannot be read.
root=${1:-$(dirname "$0")/..}
build=${2:-$root/build}
shared=${3:-$build/libQuor64.so}
nm=${NM:-nm}
if ! command -v "$nm" >/dev/null; then
  echo "$nm: not found"
  exit 2
fi
layers=$(sed -n 's/^set(QUOR_LAYERS \(.*\))$/\1/p' "$root/CMakeLists.txt")
if [ -z "$layers" ]; then
  echo "$root/CMakeLists.txt: no set(QUOR_LAYERS ...) line"
  exit 2
fi
defined=$(mktemp)
sources=$(mktemp)
exported=$(mktemp)
trap 'rm -f "$defined" "$sources" "$exported"' EXIT

# "<name> <layer>" for every global name each layer's library defines.
for layer in $layers; do
  library=$build/libquor_$layer.a
  if [ ! -f "$library" ]; then
    echo "$library: missing (build the library first)"
    exit 2
  fi
  "$nm" -g --defined-only --format=posix "$library" |
    awk -v layer="$layer" 'NF >= 2 && $1 !~ /:$/ { print $1, layer }' >>"$defined"
done

# Every name the shared library exports, as the exported_symbols test reads them: the names the
# linker makes and the sanitizer's markers are not the library's.
if [ ! -f "$shared" ]; then
  echo "$shared: missing (build the library first)"
  exit 2
fi
"$nm" -D --defined-only --format=posix "$shared" |
  awk 'NF >= 2 && $1 !~ /^(_init|_fini|_edata|_end|__bss_start|__odr_asan.*)$/ { print $1 }' >"$exported"

# "<layer> <file>" for every source and internal header of each layer.
for layer in $layers; do
  find "$root/$layer" -type f \( -name '*.cpp' -o -name '*.h' \) | sort |
    sed "s|^|$layer |" >>"$sources"
done

awk -v layers="$layers" -v defined="$defined" -v sources="$sources" -v exported="$exported" \
  -v shared="${shared##*/}" -v root="$root/" '
  BEGIN {
    count = split(layers, order, " ")
    for (i = 1; i <= count; ++i) rank[order[i]] = i
    while ((getline line < defined) > 0) {
      split(line, field, " ")
      home[field[1]] = field[2]
    }
  }
  function short(file) { return index(file, root) == 1 ? substr(file, length(root) + 1) : file }
  FNR == 1 {
    header = FILENAME
    sub(/.*\//, "", header)
    path[header] = short(FILENAME)
    spread[header] = 0
    pending = ""
  }
  { sub(/\/\/.*/, "") }
  # A declaration runs from QUOR_API to the name before its "(" (a function) or its ";", "["
  # or "=" (a constant), over as many lines as it takes.
  /^[ \t]*QUOR_API[ \t]/ {
    pending = $0
    sub(/^[ \t]*QUOR_API[ \t]+/, "", pending)
  }
  !/^[ \t]*QUOR_API[ \t]/ && pending != "" { pending = pending " " $0 }
  pending != "" && match(pending, /[(;[=]/) {
    name = substr(pending, 1, RSTART - 1)
    pending = ""
    sub(/[^A-Za-z0-9_]*$/, "", name)
    sub(/.*[^A-Za-z0-9_]/, "", name)
    declared[name] = 1
    if (!(name in home)) {
      print path[header] ": declares " name ", which no layer defines"
      bad = 1
    } else {
      layer = home[name]
      if (!((header, layer) in names)) ++spread[header]
      names[header, layer] = names[header, layer] " " name
      if (rank[layer] > rank[belongs[header]]) belongs[header] = layer
    }
    next
  }
  pending == "" && /^[ \t]*#[ \t]*include[ \t]*"quor\// {
    included = $0
    sub(/^[^"]*"quor\//, "", included)
    sub(/".*/, "", included)
    includes[header] = includes[header] " " included
  }
  END {
    for (header in path) {
      if (spread[header] < 2) continue
      text = path[header] ": declares names of " spread[header] " layers:"
      for (r = 1; r <= count; ++r)
        if ((header, order[r]) in names) text = text "\n  " order[r] ":" names[header, order[r]]
      print text
      bad = 1
    }
    # A header without names takes the highest layer of what it includes, settled from the
    # bottom up (the includes form no cycle).
    for (header in path) named[header] = spread[header] > 0
    do {
      changed = 0
      for (header in path) {
        if (named[header]) continue
        top = order[1]
        n = split(includes[header], list, " ")
        for (i = 1; i <= n; ++i)
          if (rank[belongs[list[i]]] > rank[top]) top = belongs[list[i]]
        if (belongs[header] != top) {
          belongs[header] = top
          changed = 1
        }
      }
    } while (changed)
    for (header in path) {
      n = split(includes[header], list, " ")
      for (i = 1; i <= n; ++i)
        if (rank[belongs[list[i]]] > rank[belongs[header]]) {
          print path[header] " (" belongs[header] ") includes quor/" list[i] " (" \
                belongs[list[i]] ")"
          bad = 1
        }
    }
    # The sources of the layers, each of the layer whose folder holds it.
    while ((getline entry < sources) > 0) {
      layer = substr(entry, 1, index(entry, " ") - 1)
      file = substr(entry, index(entry, " ") + 1)
      number = 0
      while ((getline text < file) > 0) {
        ++number
        sub(/\/\/.*/, "", text)
        if (text !~ /^[ \t]*#[ \t]*include[ \t]*"/) continue
        included = text
        sub(/^[^"]*"/, "", included)
        sub(/".*/, "", included)
        top = included
        sub(/\/.*/, "", top)
        if (top == "quor") {
          name = substr(included, 6)
          if ((name in path) && rank[belongs[name]] > rank[layer]) {
            print short(file) ":" number " (" layer ") includes " included " (" belongs[name] ")"
            bad = 1
          }
        } else if ((top in rank) && rank[top] > rank[layer]) {
          print short(file) ":" number " (" layer ") includes " included " (" top ")"
          bad = 1
        }
      }
      close(file)
    }
    while ((getline name < exported) > 0)
      if (!(name in declared)) {
        print shared " exports " name ", which no header of include/quor/ declares (its QUOR_API line in the header of its family)"
        bad = 1
      }
    exit bad
  }
' "$root"/include/quor/*.h
