#!/usr/bin/env bash
# The bars at work: the quick bar's New Folder button makes a folder; the quick filter narrows the
# tiles to what matches; the path editor opens a folder typed into it on Enter; the quick bar's
# Back button returns; a right click on a tile opens its type's menu, whose Copy entry puts the
# file on the clipboard.
# Usage: bars.sh BUILD_DIR. Exit 77 (skipped) without Xvfb or xdotool; xclip is needed.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" Bars

mkdir -p "$HOME/Work/Sub"
echo "notes" >"$HOME/Work/notes.txt"
echo "plan" >"$HOME/Work/plan.md"

# The quick bar: buttons of 48 with 10 between them, from 8 pixels in, below the 28-pixel tab strip.
bar_button() { echo "$((8 + $1 * 58 + 24)) 56"; }
BACK=0 NEW_FOLDER=6

e2e_start "$HOME/Work"
e2e_wait_title "Norvo — Work"
e2e_wait_listed 15 "$HOME/Work/Sub" "$HOME/Work/notes.txt" "$HOME/Work/plan.md"

e2e_click 450 600  # nothing selected: with a selection New Folder gathers it into the new folder
read -r x y < <(bar_button $NEW_FOLDER)
e2e_click "$x" "$y"
e2e_poll 10 test -d "$HOME/Work/New Folder" || e2e_fail "the New Folder button made nothing: $(ls -A "$HOME/Work")"
sleep 0.5  # the name editor opens once the new folder is listed, later under a sanitizer
e2e_key Escape  # the new folder's name editor

# The quick filter sits at the right of the path bar.
e2e_click 700 648
xdotool type --delay 40 "notes"
e2e_wait_listed 10 "$HOME/Work/notes.txt"
e2e_shot
e2e_click 700 648
e2e_combo ctrl a
e2e_key BackSpace

# The path editor: a double click edits it; Enter goes to what was typed.
e2e_double_click 290 648
e2e_combo ctrl a
xdotool type --delay 20 "$HOME/Work/Sub"
e2e_key Return
e2e_wait_title "Norvo — Sub" 10

read -r x y < <(bar_button $BACK)
e2e_click "$x" "$y"
e2e_wait_title "Norvo — Work" 10

# The files' group comes after the folders' group: notes.txt is the first tile of the second row
# of groups; its type's menu lists "Open With..." then "Copy".
e2e_wait_listed 15 "$HOME/Work/Sub" "$HOME/Work/New%20Folder" "$HOME/Work/notes.txt" "$HOME/Work/plan.md"  # as a URI
e2e_click 450 600  # nothing selected
read -r x y < <(e2e_tile_center 0)
y=$((y + E2E_TILE_H + 80))  # one group further down: its header and the row of folders
e2e_click_pause
xdotool mousemove --window "$NORVO_WIN" "$x" "$y" click 3
sleep 0.4
e2e_key Down
e2e_key Down
e2e_key Return
e2e_poll 5 test -n "$(e2e_clip text/uri-list)" || e2e_fail "the menu's Copy put nothing on the clipboard"
[[ "$(e2e_clip text/uri-list)" == "file://$HOME/Work/notes.txt" ]] ||
  e2e_fail "the clipboard holds '$(e2e_clip text/uri-list)'"
e2e_close
echo "ok: New Folder, the quick filter, the path editor, Back and a tile's menu work from the bars"
