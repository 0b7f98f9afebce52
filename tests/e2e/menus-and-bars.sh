#!/usr/bin/env bash
# The context menu and the bars: a right click on the empty part of a folder opens its menu; the
# arrow keys and Enter run "New Folder", which makes the folder on disk; Escape closes a menu
# without running anything; the quick bar's Up button goes to the parent folder.
# Usage: menus-and-bars.sh BUILD_DIR. Exit 77 (skipped) without Xvfb or xdotool.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" MenusAndBars

mkdir -p "$HOME/Work"
echo "notes" >"$HOME/Work/notes.txt"
home_name=$(basename "$HOME")

e2e_start "$HOME/Work"
e2e_wait_title "Norvo — Work"

# Escape closes the menu and nothing is made.
e2e_click_pause
xdotool mousemove --window "$NORVO_WIN" 500 500 click 3
sleep 0.4
e2e_key Escape
sleep 0.4
[[ "$(ls -A "$HOME/Work")" == notes.txt ]] || e2e_fail "Escape left: $(ls -A "$HOME/Work")"

# Paste, then New Folder: the second entry.
xdotool mousemove --window "$NORVO_WIN" 500 500 click 3
sleep 0.4
e2e_shot
e2e_key Down
e2e_key Down
e2e_key Return
e2e_poll 10 test -d "$HOME/Work/New Folder" || e2e_fail "no new folder: $(ls -A "$HOME/Work")"

# The quick bar's third button goes up.
e2e_key Escape  # the new folder's name editor, when it opened
e2e_click 148 56
e2e_wait_title "Norvo — $home_name" 10
e2e_close
echo "ok: the folder menu runs New Folder from the keys; Escape closes it; the quick bar goes up"
