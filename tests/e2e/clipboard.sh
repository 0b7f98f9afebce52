#!/usr/bin/env bash
# Copy and paste through the clipboard. From the folder holding "dest" and "src", a double click
# opens src; a click selects note.txt (of note.txt and zeta.txt) and Ctrl+C puts it alone on the
# clipboard in both forms other programs read (x-special/gnome-copied-files and text/uri-list).
# Alt+Left, a double click on "dest" and Ctrl+V there make a copy with the same bytes, which the
# view of dest then lists. Nothing else changes on disk.
# Usage: clipboard.sh BUILD_DIR. Exit 77 (skipped) without Xvfb or xdotool; xclip is needed.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" Clipboard

desk=$E2E_ROOT/desk
mkdir -p "$desk/dest" "$desk/src"
head -c 300000 /dev/urandom >"$desk/src/note.txt"
echo "stays" >"$desk/src/zeta.txt"
uri="file://$desk/src/note.txt"

e2e_start "$desk"
e2e_wait_title "Norvo — desk"
e2e_wait_listed 15 "$desk/dest" "$desk/src"
read -r x y < <(e2e_tile_center 1)
e2e_double_click "$x" "$y"
e2e_wait_title "Norvo — src" 10
e2e_wait_listed 15 "$desk/src/note.txt" "$desk/src/zeta.txt"
read -r x y < <(e2e_tile_center 0)
e2e_click "$x" "$y"
e2e_combo ctrl c

gnome_form_is_note() { [[ "$(e2e_clip x-special/gnome-copied-files)" == $'copy\n'"$uri" ]]; }
e2e_poll 10 gnome_form_is_note ||
  e2e_fail "x-special/gnome-copied-files holds '$(e2e_clip x-special/gnome-copied-files)', expected copy and $uri"
[[ "$(e2e_clip text/uri-list)" == "$uri" ]] || e2e_fail "text/uri-list holds '$(e2e_clip text/uri-list)', expected $uri"

# Back in the folder listed before, "dest" is the first tile.
e2e_combo alt Left
e2e_wait_title "Norvo — desk" 10
read -r x y < <(e2e_tile_center 0)
e2e_double_click "$x" "$y"
e2e_wait_title "Norvo — dest" 10
e2e_combo ctrl v

copied() { [[ -f "$desk/dest/note.txt" ]] && cmp -s "$desk/src/note.txt" "$desk/dest/note.txt"; }
e2e_poll 15 copied || e2e_fail "no complete copy in dest: $(ls -l "$desk/dest")"
e2e_wait_listed 15 "$desk/dest/note.txt"
e2e_shot
[[ "$(ls -A "$desk/src" | tr '\n' ' ')" == "note.txt zeta.txt " ]] || e2e_fail "src now holds: $(ls -A "$desk/src")"
[[ "$(ls -A "$desk/dest")" == note.txt ]] || e2e_fail "dest holds: $(ls -A "$desk/dest")"
[[ "$(ls -A "$desk" | tr '\n' ' ')" == "dest src " ]] || e2e_fail "desk now holds: $(ls -A "$desk")"
e2e_close
echo "ok: Ctrl+C offers the selected file in both clipboard forms; Ctrl+V makes an identical copy in the folder shown"
