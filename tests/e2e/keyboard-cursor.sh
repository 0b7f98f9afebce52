#!/usr/bin/env bash
# The keyboard cursor in the real window: once the view has the keys, Home selects the first
# tile, the arrows move by tile across the group header (Right, then Down keeping the column),
# Shift+Left extends the selection, Ctrl+C copies what the keys selected, and Enter opens the
# focused folder. The screenshot shows the focus mark next to the selection.
# Usage: keyboard-cursor.sh BUILD_DIR. Exit 77 (skipped) without Xvfb or xdotool; xclip is needed.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" KeyboardCursor

mkdir -p "$HOME/Alpha" "$HOME/Beta"
echo "inside" >"$HOME/Alpha/inside.txt"
echo "inside" >"$HOME/Beta/inside.txt"
echo "notes" >"$HOME/notes.txt"
echo "plan" >"$HOME/plan.txt"
home_name=$(basename "$HOME")

e2e_start "$HOME"
e2e_wait_title "Norvo — $home_name"
# Folders: Alpha Beta / Other files: notes plan. Leaves the view with the keys.
e2e_wait_listed 15 "$HOME/Alpha" "$HOME/Beta" "$HOME/notes.txt" "$HOME/plan.txt"

copied_is() {
  e2e_combo ctrl c
  sleep 0.2
  [[ "$(e2e_clip text/uri-list | sort)" == "$(printf 'file://%s\n' "$@" | sort)" ]]
}
expect_copied() {
  e2e_poll 5 copied_is "$@" || e2e_fail "the keys selected '$(e2e_clip text/uri-list)', expected $*"
}

e2e_key Home
expect_copied "$HOME/Alpha"
e2e_key Right
e2e_key Down
expect_copied "$HOME/plan.txt"
e2e_combo shift Left
expect_copied "$HOME/notes.txt" "$HOME/plan.txt"
e2e_shot

e2e_key Up
expect_copied "$HOME/Alpha"
e2e_key Return
e2e_wait_title "Norvo — Alpha" 10

e2e_close
echo "ok: Home, the arrows and Shift+arrow select by tile; Enter opens the focused folder"
