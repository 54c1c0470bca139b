#!/bin/sh
# The console host in a real terminal: tmux runs it in a pane of fixed size on the generated
# example, keys are sent with send-keys, the screen is read with capture-pane, everything the
# program writes is kept through pipe-pane, and the window title is read from #{pane_title}.
# An xdg-open stub first on PATH records what the program opens.
#
#   console_tmux_test.sh <console program> <write_example program> <version>
set -eu

console=$1
writer=$2
version=$3
work=$(mktemp -d)
sock="$work/tmux.sock"
log="$work/output.log"
opened="$work/opened.log"

# Each wait below polls every 0.05 s and gives up after this many rounds (two minutes): a
# watchdog for a hang, far beyond what a step takes on a loaded machine.
rounds=2400

tm() { tmux -S "$sock" "$@"; }
cleanup() {
  tm kill-server >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
  echo "FAILED: $*"
  echo "---- screen ----"
  tm capture-pane -p -t t 2>/dev/null || true
  echo "---- end of the output ----"
  tail -c 3000 "$log" 2>/dev/null | tr -d '\033' || true
  exit 1
}

# The program runs from a folder of its own, which is its program folder: the manual it opens
# and the configuration file it keeps stay there.
mkdir "$work/bin" "$work/data" "$work/out"
cp "$console" "$work/bin/console"
printf '%%PDF-1.4\n%%%%EOF\n' >"$work/bin/Con_Manual.pdf"
cat >"$work/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>"$opened"
EOF
chmod +x "$work/bin/xdg-open"
"$writer" "$work/data" || fail "the example could not be written"
zones=$(wc -l <"$work/data/example_r1.txt")
[ "$zones" -gt 4 ] || fail "the example has $zones zones"

# The pane's program waits until the output is piped, then runs the host; its exit code is kept.
cat >"$work/run.sh" <<EOF
#!/bin/sh
while [ ! -e "$work/go" ]; do sleep 0.05; done
PATH="$work/bin:\$PATH"
export PATH
"$work/bin/console" "$work/data/example.sdf" "$work/data/example.evp"
echo \$? >"$work/exit"
sleep 600
EOF
chmod +x "$work/run.sh"
printf 'set -g history-limit 100000\nset -g default-terminal xterm\n' >"$work/tmux.conf"
tm -f "$work/tmux.conf" new-session -d -s t -x 100 -y 40 "$work/run.sh"
tm pipe-pane -t t -o "cat >>'$log'"
touch "$work/go"

# wait_for TEXT N: until the output holds TEXT at least N times.
wait_for() {
  i=0
  while [ "$(grep -F -o -- "$1" "$log" 2>/dev/null | wc -l)" -lt "$2" ]; do
    i=$((i + 1))
    [ "$i" -le "$rounds" ] || fail "never shown ($2 times): $1"
    sleep 0.05
  done
}
# The output since the mark, with every escape sequence's ESC removed.
mark() { marked=$(wc -c <"$log"); }
since_mark() { tail -c +"$((marked + 1))" "$log" | tr -d '\033\r'; }
expect_output() {
  since_mark | grep -F -q -- "$1" || fail "not in the output: $1"
}
title_is() {
  i=0
  while [ "$(tm display -p -t t '#{pane_title}')" != "$1" ]; do
    i=$((i + 1))
    [ "$i" -le "$rounds" ] || fail "title '$(tm display -p -t t '#{pane_title}')' is not '$1'"
    sleep 0.05
  done
}
# screen_shows TEXT: until the pane's screen holds TEXT (the program redraws after a key).
screen_shows() {
  i=0
  until tm capture-pane -p -t t | grep -F -q -- "$1"; do
    i=$((i + 1))
    [ "$i" -le "$rounds" ] || fail "not on the screen: $1"
    sleep 0.05
  done
}
keys() { tm send-keys -t t "$@"; }
choices=0
# choose KEY...: waits for the next menu prompt, then presses each key.
choose() {
  choices=$((choices + 1))
  wait_for "Your choice: " "$choices"
  keys -l "$1"
}
continue_key() {
  waits=$((waits + 1))
  wait_for "Hit any key to continue" "$waits"
  keys Space
}
waits=0
questions=0
answer() {
  questions=$((questions + 1))
  wait_for "(y)es or (n)o? " "$questions"
  keys -l "$1"
  keys Enter
}

# The script given at start: its active steps are listed and it becomes the task once agreed.
wait_for "Active steps of the script:" 1
expect_output "# QArray"
answer y
wait_for "Your choice: " 1
title_is " example.sdf [$zones] Selected: None"

# Evaluation: every step of the script reports on the screen.
mark
choose e
wait_for "Evaluation task completed successfully" 1
expect_output "#QARRAY: completed"
expect_output "#FIT: completed"
expect_output "#REPORT: completed"
continue_key
screen_shows "Main MENU:"

# Selection: all, then the editor's lines; the title follows each.
choose s
choose a
title_is " example.sdf [$zones] Selected: ALL"
continue_key
choose s
choose e
wait_for "Zone ID's to select/unselect (example: 1 -3 4): " 1
keys -l "1 -3 4"
keys Enter
answer y
# Every zone but the third.
title_is " example.sdf [$zones] Selected: $((zones - 1))"
continue_key
choose s
choose u
title_is " example.sdf [$zones] Selected: None"
continue_key
choose s
choose e
wait_for "Zone ID's to select/unselect (example: 1 -3 4): " 2
keys -l "2,3;1"
keys Enter
answer n
wait_for "Zone ID's to select/unselect (example: 1 -3 4): " 3
keys -l -- "-2"
keys Enter
answer y
title_is " example.sdf [$zones] Selected: 2"
continue_key
mark
choose s
choose v
wait_for "ZoneID: $zones" 1
continue_key
since_mark | grep -F -q " s ZoneID: 1, EXP: PP/S, NBLK: 16, BS: 64, BRLX: 0.01000" ||
  fail "zone 1 is not listed as selected"
since_mark | grep -F -q "   ZoneID: 2, EXP: PP/S, NBLK: 16, BS: 64, BRLX: 0.03000" ||
  fail "zone 2 is not listed as unselected"
choose s
choose a
continue_key

# Export of the results as CSV and of the zones as Stelar files, under one base name each.
choose x
choose c
wait_for "Base name of the files" 1
keys -l "$work/out/results"
keys Enter
wait_for "Export task completed successfully" 1
continue_key
choose x
choose s
wait_for "Base name of the files" 2
keys -l "$work/out/zones"
keys Enter
wait_for "Export task completed successfully" 2
continue_key
for z in $(seq 1 "$zones"); do
  csv="$work/out/results_zone$z.csv"
  [ -f "$csv" ] || fail "no $csv"
  head -n 1 "$csv" | grep -q '^Results,' || fail "$csv has no results"
  # The 16 points of the curve after the results.
  [ "$(tail -n 16 "$csv" | grep -c '^[0-9.e+-]*,[0-9.e+-]*,[0-9.e+-]*')" -eq 16 ] ||
    fail "$csv does not end with the 16 points of the curve"
  [ -f "$work/out/zones_zone$z.sdf" ] || fail "no zones_zone$z.sdf"
  # The fitted rate is the third result value; the example was written with a known R1. From
  # the example's noise, R1 deviates by at most 0.14 % on these 16-point curves
  # (fixtures/example/r1_precision.txt): 1 % is over seven deviations.
  want=$(awk -v z="$z" '$1 == z { print $3 }' "$work/data/example_r1.txt")
  got=$(sed -n 3p "$csv" | tr -d ',\r')
  awk -v g="$got" -v w="$want" 'BEGIN { d = g - w; if (d < 0) d = -d; exit !(w > 0 && d <= 0.01 * w) }' ||
    fail "zone $z: R1 $got is not within 1% of $want"
done

# Utilities and help: the browser and the manual open through xdg-open; a missing manual is
# reported and nothing is opened for it.
choose u
choose w
continue_key
choose h
choose m
continue_key
choose h
choose w
wait_for "Error 56" 1
continue_key
i=0
while [ "$(cat "$opened" 2>/dev/null | wc -l)" -lt 2 ]; do
  i=$((i + 1))
  [ "$i" -le "$rounds" ] || fail "xdg-open was not run twice"
  sleep 0.05
done
[ "$(wc -l <"$opened")" -eq 2 ] || fail "xdg-open ran more than twice"
[ "$(sed -n 1p "$opened")" = "https://" ] || fail "the browser got '$(sed -n 1p "$opened")'"
[ "$(sed -n 2p "$opened")" = "file://$work/bin/Con_Manual.pdf" ] ||
  fail "the manual was opened as '$(sed -n 2p "$opened")'"

# Dropping the data turns the title into the banner.
choose d
title_is " ConQuor $version (an Ovelta utility)"
continue_key

# Escape leaves the main menu and the program.
wait_for "Your choice: " $((choices + 1))
keys Escape
i=0
while [ ! -e "$work/exit" ]; do
  i=$((i + 1))
  [ "$i" -le "$rounds" ] || fail "the program did not end after Escape"
  sleep 0.05
done
[ "$(cat "$work/exit")" = 0 ] || fail "exit code $(cat "$work/exit")"
echo "console host under tmux: passed"
