#!/usr/bin/env bash
# A whole errand with the keys alone, no click. In the folder holding "archive", "projects" and
# readme.txt: Home and Right put the cursor on "projects", Enter opens it; typing "rep" finds
# report.txt, Ctrl+C copies it; Backspace goes back up (where "projects" is selected again),
# Ctrl+Space unselects it and Ctrl+V pastes the copy into the folder shown; typing
# "rep" finds the copy, F2 renames it to final.txt; typing "fin" finds it again, the picture shows
# the focus mark, and Delete moves it to the trash; Ctrl+W closes the tab. The original report
# stays as it was, the trash holds the renamed copy with the same bytes, and nothing else changes.
# Usage: keyboard.sh BUILD_DIR. Exit 77 (skipped) without Xvfb or xdotool.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" Keyboard

desk=$E2E_ROOT/desk
mkdir -p "$desk/archive" "$desk/projects"
echo "read me" >"$desk/readme.txt"
head -c 40000 /dev/urandom >"$desk/projects/report.txt"
echo "other" >"$desk/projects/notes.txt"
cp "$desk/projects/report.txt" "$E2E_ROOT/report.reference"
trash=$XDG_DATA_HOME/Trash

# Typed text, one key at a time, with the gaps a person leaves (well within type-ahead's second).
type_keys() { xdotool type --delay 120 "$1"; }
# Type-ahead starts a new text once a second has passed.
new_text() { sleep 1.2; }
exists() { [[ -e "$1" ]]; }
gone() { [[ ! -e "$1" ]]; }

e2e_start "$desk"
e2e_wait_title "Norvo — desk"
sleep 1  # the folder lists

e2e_key Home
e2e_key Right
e2e_key Return
e2e_wait_title "Norvo — projects" 10
sleep 1

type_keys rep
e2e_combo ctrl c
e2e_key BackSpace
e2e_wait_title "Norvo — desk" 10
sleep 1
# Back up, the folder come from is selected, and a paste would go into it: Ctrl+Space lets go.
e2e_combo ctrl space
e2e_combo ctrl v
e2e_poll 15 exists "$desk/report.txt" || e2e_fail "Ctrl+V made no copy in desk: $(ls -A "$desk")"
sleep 1  # the view lists the copy

new_text
type_keys rep
e2e_key F2
sleep 0.5
e2e_combo ctrl a
type_keys final.txt
e2e_key Return
e2e_poll 10 exists "$desk/final.txt" || e2e_fail "F2 renamed nothing to final.txt: $(ls -A "$desk")"
sleep 1

new_text
type_keys fin
e2e_shot
e2e_key Delete
e2e_poll 15 gone "$desk/final.txt" || e2e_fail "Delete left final.txt in desk"
e2e_poll 10 exists "$trash/files/final.txt" || e2e_fail "the trash holds: $(ls -A "$trash/files" 2>&1)"
cmp -s "$E2E_ROOT/report.reference" "$trash/files/final.txt" || e2e_fail "the trashed copy's bytes differ"
cmp -s "$E2E_ROOT/report.reference" "$desk/projects/report.txt" || e2e_fail "the original report changed"
[[ "$(ls -A "$desk" | tr '\n' ' ')" == "archive projects readme.txt " ]] || e2e_fail "desk holds: $(ls -A "$desk")"
[[ "$(ls -A "$desk/projects" | tr '\n' ' ')" == "notes.txt report.txt " ]] ||
  e2e_fail "projects holds: $(ls -A "$desk/projects")"

e2e_combo ctrl w
e2e_poll 10 e2e_title_is "Norvo — Quick Drive" || e2e_fail "Ctrl+W left the title '$(e2e_title)'"
e2e_close
echo "ok: arrows, Enter, type-ahead, Ctrl+C, Backspace, Ctrl+V, F2, Delete and Ctrl+W do an errand without the mouse"
