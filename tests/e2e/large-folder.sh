#!/usr/bin/env bash
# A folder of 100,000 files: given on the command line, it is shown (the title names it) within
# a few seconds, and the program keeps answering while it lists them: a click, Ctrl+A and Ctrl+C
# are served at once, and the clipboard names every one of the files once the listing is whole.
# The wheel then scrolls the view: a click on the top-left tile selects a later file.
# Usage: large-folder.sh BUILD_DIR. Exit 77 (skipped) without Xvfb or xdotool; xclip is needed.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" LargeFolder
command -v xclip >/dev/null || e2e_fail "xclip is needed to read the clipboard"

count=100000
folder=$E2E_ROOT/desk/many
mkdir -p "$folder"
(cd "$folder" && seq -f 'file%06g.txt' 0 $((count - 1)) | xargs touch) || e2e_fail "the files could not be made"
made=$(find "$folder" -type f | wc -l)
((made == count)) || e2e_fail "$made files were made, expected $count"

started=$(e2e_now_ms)
e2e_start "$folder"
e2e_wait_title "Norvo — many" 10
shown_ms=$(($(e2e_now_ms) - started))

read -r x y < <(e2e_tile_center 0)
e2e_click "$x" "$y"

# Each round selects all and copies; the clipboard is served by the program's own loop, so an
# answer is the program answering. Early rounds may see the listing unfinished.
clip_count() { timeout 10 xclip -o -selection clipboard -t text/uri-list 2>/dev/null | grep -c '^file://'; }
rounds=0
first_seen=0
first_answer_ms=
listed=0
whole_listing() {
  rounds=$((rounds + 1))
  local asked
  asked=$(e2e_now_ms)
  e2e_combo ctrl a
  e2e_combo ctrl c
  listed=$(clip_count)
  if [[ -z "$first_answer_ms" ]] && ((listed > 0)); then
    first_answer_ms=$(($(e2e_now_ms) - asked))
    first_seen=$listed
  fi
  ((listed == count))
}
e2e_poll 30 whole_listing || e2e_fail "after $rounds rounds select all and copy named $listed files, expected $count"
((first_answer_ms < 10000)) || e2e_fail "the first select all and copy that named files took $first_answer_ms ms"

# The wheel moves the view down; a tile of the first column at the top then holds a later file.
# Rows repeat every tile height plus gap: one of three clicks a third of that apart hits a tile.
xdotool mousemove --window "$NORVO_WIN" 450 300 click --repeat 12 --delay 30 5
sleep 1  # the wheel's glide comes to rest
read -r x y < <(e2e_tile_center 0)
picked=
for dy in 0 26 52; do
  e2e_click "$x" $((y + dy))
  e2e_combo ctrl c
  sleep 0.2
  uris=$(timeout 10 xclip -o -selection clipboard -t text/uri-list 2>/dev/null | tr -d '\r')
  if [[ "$uris" =~ ^"file://$folder/file"([0-9]{6})\.txt$ ]]; then
    picked=$((10#${BASH_REMATCH[1]}))
    break
  fi
done
[[ -n "$picked" ]] || e2e_fail "after scrolling, no click on the first column selected a single file"
((picked > 0 && picked % E2E_TILES_PER_ROW == 0)) || e2e_fail "after scrolling, the first column's tile holds file number $picked"
e2e_shot
e2e_close
echo "ok: $count files shown after $shown_ms ms; the first select all and copy answered in $first_answer_ms ms" \
  "naming $first_seen files; all listed after $rounds round(s); scrolled to file $picked"
