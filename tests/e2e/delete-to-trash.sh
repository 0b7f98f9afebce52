#!/usr/bin/env bash
# Delete moves the selected file to the trash of $XDG_DATA_HOME: a click on old.txt's tile and the
# Delete key take it out of its folder into Trash/files with the same bytes, and Trash/info holds
# its .trashinfo naming where it was; keep.txt, beside it and not selected, stays. The view then
# no longer lists it.
# Usage: delete-to-trash.sh BUILD_DIR. Exit 77 (skipped) without Xvfb or xdotool; xclip is needed.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" DeleteToTrash

folder=$E2E_ROOT/desk/papers
mkdir -p "$folder"
echo "to keep" >"$folder/keep.txt"
head -c 50000 /dev/urandom >"$folder/old.txt"
cp "$folder/old.txt" "$E2E_ROOT/old.reference"
trash=$XDG_DATA_HOME/Trash

e2e_start "$folder"
e2e_wait_title "Norvo — papers"
e2e_wait_listed 15 "$folder/keep.txt" "$folder/old.txt"
# keep.txt is the first tile, old.txt the second.
read -r x y < <(e2e_tile_center 1)
e2e_click "$x" "$y"
e2e_key Delete

trashed() { [[ ! -e "$folder/old.txt" && -f "$trash/files/old.txt" && -f "$trash/info/old.txt.trashinfo" ]]; }
e2e_poll 15 trashed || e2e_fail "old.txt was not moved to the trash; folder: $(ls -A "$folder"); trash: $(ls -AR "$trash" 2>&1)"
cmp -s "$E2E_ROOT/old.reference" "$trash/files/old.txt" || e2e_fail "the trashed file's bytes changed"
info=$trash/info/old.txt.trashinfo
[[ "$(head -n 1 "$info")" == "[Trash Info]" ]] || e2e_fail "the .trashinfo does not start with [Trash Info]: $(cat "$info")"
# The path is written percent-encoded.
written=$(sed -n 's/^Path=//p' "$info")
[[ "$(printf '%b' "${written//%/\\x}")" == "$folder/old.txt" ]] || e2e_fail "the .trashinfo names another path: $(cat "$info")"
grep -qE '^DeletionDate=[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}$' "$info" ||
  e2e_fail "the .trashinfo has no deletion date: $(cat "$info")"
[[ "$(ls -A "$folder")" == keep.txt ]] || e2e_fail "the folder now holds: $(ls -A "$folder")"
[[ "$(ls -A "$trash/files")" == old.txt ]] || e2e_fail "the trash holds: $(ls -A "$trash/files")"

# The view lets the file go.
e2e_wait_listed 15 "$folder/keep.txt"
e2e_shot
e2e_close
echo "ok: Delete moves the selected file, and only it, to the trash with its .trashinfo"
