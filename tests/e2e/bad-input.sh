#!/usr/bin/env bash
# Malformed numbers in the program's own text files: a menu entry of the folder menu and an item
# of the quick bar with widths and sizes that are not numbers. The program starts, the folder's
# menu opens and runs its entries, the spoiled bar button works, and the program ends normally.
# Usage: bad-input.sh BUILD_DIR. Exit 77 (skipped) without Xvfb or xdotool.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" BadInput

spoil() {  # FILE OLD NEW: the line OLD of the Data file FILE becomes NEW
  local file=$E2E_APP/Data/$1
  grep -qxF "$2" "$file" || e2e_fail "no line '$2' in $1"
  OLD=$2 NEW=$3 perl -0pi -e 's/^\Q$ENV{OLD}\E$/$ENV{NEW}/m' "$file"
}
spoil Menus.NVS "Paste=CMD(Item.Paste)" "Paste=CMD(Item.Paste), Width(abc)"
spoil Settings.NVS "Back=CMD(Navigate.Back)" "Back=CMD(Navigate.Back), Width(abc), Size(9x)"

mkdir -p "$HOME/Work/inner"
home_name=$(basename "$HOME")
e2e_start "$HOME/Work"
e2e_wait_title "Norvo — Work"

# The folder's menu opens with its spoiled Paste entry; its second entry makes a folder.
e2e_click_pause
xdotool mousemove --window "$NORVO_WIN" 500 500 click 3
sleep 0.4
e2e_shot
e2e_key Down
e2e_key Down
e2e_key Return
e2e_poll 10 test -d "$HOME/Work/New Folder" || e2e_fail "the menu made no folder: $(ls -A "$HOME/Work")"
e2e_key Escape  # the new folder's name editor

# Up (the third button), then the spoiled Back button (the first) comes back.
e2e_click 148 56
e2e_wait_title "Norvo — $home_name" 10
e2e_click 40 56
e2e_wait_title "Norvo — Work" 10 || e2e_fail "the Back button did not go back"
e2e_close
echo "ok: with malformed numbers in the menu and settings files the menu and the bar still work"
