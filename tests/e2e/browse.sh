#!/usr/bin/env bash
# Browsing with the mouse and the keys: the home folder given on the command line opens once the
# session is back; a double click on the Projects tile opens it in the same tab; Backspace goes up
# to the home folder again; Alt+Left goes back to Projects and Alt+Right forward to the home folder.
# Usage: browse.sh BUILD_DIR. Exit 77 (skipped) without Xvfb or xdotool; xclip is needed.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" Browse

mkdir -p "$HOME/Projects"
echo "first steps" >"$HOME/Projects/plan.txt"
home_name=$(basename "$HOME")

e2e_start "$HOME"
e2e_wait_title "Norvo — $home_name"

# The home folder holds one folder: the first tile.
e2e_wait_listed 15 "$HOME/Projects"
read -r x y < <(e2e_tile_center 0)
e2e_double_click "$x" "$y"
e2e_wait_title "Norvo — Projects" 10

e2e_key BackSpace
e2e_wait_title "Norvo — $home_name" 10
e2e_combo alt Left
e2e_wait_title "Norvo — Projects" 10
e2e_combo alt Right
e2e_wait_title "Norvo — $home_name" 10
e2e_combo alt Left
e2e_wait_title "Norvo — Projects" 10
e2e_shot

# Browsing changed nothing on disk.
[[ "$(ls -A "$HOME/Projects")" == plan.txt ]] || e2e_fail "Projects now holds: $(ls -A "$HOME/Projects")"
e2e_close
echo "ok: double click opens a folder; Backspace goes up; Alt+Left and Alt+Right walk the history"
