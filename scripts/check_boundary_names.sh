#!/bin/sh
# Checks that the desktop program (gui/) keeps no copy of what it exchanges with the library:
# those names are defined once, in include/quor/, and gui/ uses them.
# 1. No name that include/quor/ defines (a macro, an enumerator, a type, an inline function) is
#    defined again in gui/: as a macro, an enumerator, a constant, a type or an alias.
# 2. No raw number of the boundary in gui/: step lines or their keywords as text ("#WINDOW",
#    "%s, %u, %u, ..."), step ids, a flag or option word set or tested with a number (view bits,
#    step flags, export options), a plot kind compared with or put into a canvas id as a number,
#    the canvas id's own shifts and masks, drawing opcodes as case labels or compared numbers,
#    command codes sent as numbers, step codes of the menus as numbers.
# 3. No mask or arithmetic on the boundary's numbers in gui/: the low byte of the argument or
#    result field masked or cast out (ZQ_FIT_STARTS_BYTE, ZQ_FIT_STOP_BYTE) or the stop answer
#    written as a number (ZQ_FIT_STOP), an all-ones value as a zone or block index or as a
#    constant named for all or every (ZQ_EVERY), -1 as the zone or block of an export (a zone
#    or block variable set to or compared with it, an export call or request given it:
#    ZQ_EXPORT_WHOLE), an operation code of the array evaluators
#    written as a number (EVAL_*), a code made by adding to or subtracting from a named code
#    (ZQ_NOTE_PLOT_OF_CANVAS + 1).
# Comments are not read. A gui-only bit that shares a value with a library bit (a canvas's
# wheel bits) is defined by name and is no offence.
# Usage: scripts/check_boundary_names.sh [repository folder]; prints each offence, exits 1 if
# there is one.
root=${1:-$(dirname "$0")/..}
headers=$(find "$root/include/quor" -name '*.h' | sort)
sources=$(find "$root/gui" -name '*.h' -o -name '*.cpp' | sort)
names=$(mktemp)
text=$(mktemp)
places=$(mktemp)
hits=$(mktemp)
trap 'rm -f "$names" "$text" "$places" "$hits"' EXIT

# The names include/quor/ defines, one a line.
awk '
  function name_at_end(text) {  # the identifier that ends text
    sub(/[^A-Za-z0-9_]*$/, "", text)
    sub(/.*[^A-Za-z0-9_]/, "", text)
    return text
  }
  { sub(/\/\/.*/, "") }
  /^[ \t]*#[ \t]*define[ \t]/ { t = $0; sub(/^[ \t]*#[ \t]*define[ \t]+/, "", t); sub(/[^A-Za-z0-9_].*/, "", t); print t }
  in_enum && /^[ \t]*[A-Za-z_][A-Za-z0-9_]*[ \t]*(=|,|$)/ { t = $0; sub(/^[ \t]*/, "", t); sub(/[^A-Za-z0-9_].*/, "", t); print t }
  in_enum && /}/ { in_enum = 0 }
  /^[ \t]*(typedef[ \t]+)?enum[ \t]/ && /\{/ && !/}/ { in_enum = 1 }
  /^[ \t]*(typedef[ \t]+)?(struct|enum|union)[ \t]+[A-Za-z_]/ { t = $0; sub(/^[ \t]*(typedef[ \t]+)?(struct|enum|union)[ \t]+/, "", t); sub(/[^A-Za-z0-9_].*/, "", t); print t }
  /^[ \t]*typedef[ \t].*\(\*[A-Za-z_][A-Za-z0-9_]*\)/ { t = $0; sub(/^[^(]*\(\*/, "", t); sub(/\).*/, "", t); print t; next }
  /^[ \t]*typedef[ \t].*;/ || /^[ \t]*}[ \t]*[A-Za-z_][A-Za-z0-9_]*[ \t]*;/ { t = $0; sub(/;.*/, "", t); print name_at_end(t) }
  /^static inline[ \t].*\(/ { t = $0; sub(/\(.*/, "", t); print name_at_end(t) }
' $headers | grep -E '^[A-Za-z_][A-Za-z0-9_]*$' | sort -u >"$names"

status=0

# 1. Definitions in gui/ of those names.
awk -v names="$names" -v root="$root/" '
  BEGIN { while ((getline n < names) > 0) known[n] = 1 }
  function name_at_end(text) {
    sub(/[^A-Za-z0-9_]*$/, "", text)
    sub(/.*[^A-Za-z0-9_]/, "", text)
    return text
  }
  function check(text, what) {
    text = name_at_end(text)
    if (text in known) {
      file = FILENAME
      if (index(file, root) == 1) file = substr(file, length(root) + 1)
      print file ":" FNR ": " what " " text " again (include/quor/ defines it): " line
      bad = 1
    }
  }
  {
    line = $0
    sub(/\/\/.*/, "")
    if (match($0, /^[ \t]*#[ \t]*define[ \t]+[A-Za-z_][A-Za-z0-9_]*/)) check(substr($0, RSTART, RLENGTH), "defines")
    if (match($0, /(^|[^A-Za-z0-9_])(enum|struct|class|union)[ \t]+(class[ \t]+|struct[ \t]+)?[A-Za-z_][A-Za-z0-9_]*[ \t]*($|:|\{)/)) check(substr($0, RSTART, RLENGTH), "defines the type")
    if (match($0, /(^|[^A-Za-z0-9_])using[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]*=/)) check(substr($0, RSTART, RLENGTH), "aliases")
    if (match($0, /(^|[^A-Za-z0-9_])typedef[ \t].*[A-Za-z_][A-Za-z0-9_]*[ \t]*;/)) check(substr($0, RSTART, RLENGTH), "aliases")
    if (match($0, /^[ \t]*[A-Za-z_][A-Za-z0-9_]*[ \t]*=[^=]/)) { t = substr($0, RSTART, RLENGTH); sub(/[ \t]*=.*/, "", t); check(t, "defines") }
    if (match($0, /(^|[^A-Za-z0-9_])const(expr)?[ \t][^=(]*[A-Za-z_][A-Za-z0-9_]*[ \t]*(\[[^]]*\])?[ \t]*(=|\{)/)) { t = substr($0, RSTART, RLENGTH); sub(/[ \t]*(\[[^]]*\])?[ \t]*[={]$/, "", t); check(t, "defines the constant") }
  }
  END { exit bad }
' $sources || status=1

# 2. Raw numbers of the boundary in gui/.
# Every line of gui/ with its comment cut off, one file after the other, and beside it the place
# of each line ("file:line"), so that each pattern is one grep over the whole of gui/.
LC_ALL=C awk -v root="$root/" -v places="$places" '
  {
    file = FILENAME
    if (index(file, root) == 1) file = substr(file, length(root) + 1)
    print file ":" FNR > places
    sub(/\/\/.*$/, "")
    print
  }' $sources >"$text"
raw() {  # raw PATTERN WHAT: each line of gui/ (comments left out) that matches
  LC_ALL=C grep -anE -e "$1" "$text" >"$hits" || return 0
  LC_ALL=C awk -v what="$2" -v places="$places" '
    BEGIN { while ((getline place < places) > 0) at[++count] = place }
    {
      n = index($0, ":")
      print at[substr($0, 1, n - 1)] ": " what ": " substr($0, n + 1)
    }' "$hits"
  status=1
}
number='(0[xX][0-9A-Fa-f]*[1-9A-Fa-f][0-9A-Fa-f]*|[1-9][0-9]*)[uUlL]*'
raw '"#[A-Z]' "a step keyword as text (write the line with EvpLineToBuffer)"
raw '%[a-z]*, %[a-z]*u, %[a-z]*u' "a step line's printf form (write the line with EvpLineToBuffer)"
raw '(^|[^A-Za-z0-9_])stepId[ \t]*(==|!=|=)[ \t]*[0-9]' "a step id as a number (EvpId)"
raw "([Ff]lags|[Oo]ptions?)[ \t]*(=|\\|=|&=|\\^=|&|\\||==|!=)[ \t]*~?[ \t]*\\(?[ \t]*(u32\\{)?[ \t]*$number" \
  "a flag or option word with a number (ZQ_VIEW_*, EVP_*, CSV_*, ...)"
raw "[Kk]ind[ \t]*(==|!=|<=|>=|<|>|=)[ \t]*[1-9]" "a plot kind as a number (PlotKind)"
raw 'ZQ_CANVAS_ID\([ \t]*[1-9]' "a plot kind as a number (PlotKind)"
raw '(<<|>>)[ \t]*32([^0-9]|$)|&[ \t]*0[xX][Ff][Ff][Ff][Ff]?[Ff]?[uU]?([^0-9A-Fa-f]|$)|&[ \t]*0[xX][Ff][Ff][Ff][Ff][Ff][Ff][Ff][Ff]' \
  "the canvas id's layout (ZQ_CANVAS_*)"
raw '(^|[^A-Za-z0-9_])case[ \t]+[0-9]+[ \t]*:|opcode[ \t]*(==|!=)[ \t]*[0-9]' "a number as a case or opcode (name it)"
raw '(Send[A-Za-z]*|LibCommand)\([ \t]*[0-9]' "a command code as a number (LibCommandCode)"
raw 'STEP(_FLAGS)?\([^,]*,[ \t]*[0-9]|void[ \t]*\*>\([ \t]*[0-9]' "a menu step code as a number (ScriptStepCode)"

# 3. Masks and arithmetic on the boundary's numbers in gui/.
low_byte='(0[xX]0*[Ff][Ff]|255)[uUlL]*'
raw "(argument|result).*[^&]&[ \t]*\(?[ \t]*$low_byte([^0-9A-Za-z_]|$)|(^|[^0-9A-Za-z_])$low_byte[ \t]*\)?[ \t]*&[^&].*(argument|result)|(static_cast<(u8|uint8_t|unsigned char)>|\((u8|uint8_t|unsigned char)\))[ \t]*\(?[^;]*(argument|result)" \
  "the low byte of the argument or result field (ZQ_FIT_STARTS_BYTE, ZQ_FIT_STOP_BYTE)"
raw '(->|\.)result[ \t]*\|?=([^=;]*[?:])?[ \t]*[1-9][0-9]*[uUlL]*[ \t]*[:;]' \
  "the stop answer of a fit as a number (ZQ_FIT_STOP)"
all_ones='(~[ \t]*\(?[ \t]*(u64[ \t]*\{[ \t]*0[ \t]*\}|\([ \t]*(u64|uint64_t)[ \t]*\)[ \t]*0|0[uUlL]*([^0-9A-Za-z_]|$)|static_cast<(u64|uint64_t)>\([ \t]*0[ \t]*\))|0[xX][Ff]{16}|UINT64_MAX|numeric_limits<[^>]*>::max|static_cast<(u64|uint64_t)>\([ \t]*-1[ \t]*\))'
where='([Zz]one|[Bb]lock|Target[ \t]*\{|(^|[^A-Za-z0-9_])k(All|Every)[A-Za-z0-9_]*[ \t]*[={])'
raw "$where.*$all_ones|$all_ones.*([Zz]one|[Bb]lock)" "every zone or block as a number (ZQ_EVERY)"
minus_one='(\([ \t]*i64[ \t]*\)[ \t]*|static_cast<i64>\([ \t]*)?-[ \t]*1([^0-9.]|$)'
raw "(([Zz]one|[Bb]lock)[A-Za-z0-9_]*|(^|[^A-Za-z0-9_.>])[zb])[ \t]*(=|==|!=)[ \t]*$minus_one|Export[A-Za-z0-9_]*[^;]*[(,{][ \t]*$minus_one" \
  "the whole data set or zone of an export as a number (ZQ_EXPORT_WHOLE)"
raw '(^|[^A-Za-z0-9_])(SArrEval|CFArrEval|NewSArrEval|NewSArrFromCFArrEval|NewCFArrFromSArrEval|RArrEval|NewRArrEval)[ \t]*\(([^,;]*,){3}[ \t]*[0-9]|(^|[^A-Za-z0-9_])(SMatEvalC|NewSMatEvalC|RMatEval[CR]|NewRMatEval[CR])[ \t]*\(([^,;]*,){4}[ \t]*[0-9]' \
  "an operation code as a number (EVAL_*, EVAL_SARR_*)"
code='(ZQ_(CMD|NOTE|PLOT)|EVP|EVAL)_[A-Z0-9_]*'
raw "(^|[^A-Za-z0-9_])$code[ \t]*[-+][ \t]*[0-9]|(^|[^A-Za-z0-9_])[0-9]+[uUlL]*[ \t]*[-+][ \t]*$code" \
  "a code made from another by arithmetic (name it)"
exit $status
