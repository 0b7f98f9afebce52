#!/usr/bin/env bash
# The keys after clicks. In a folder of two folders, two quick clicks on the two tiles are two
# clicks (the second selects d2 and opens nothing), so Ctrl+C offers d2 alone. A click on the
# active tab leaves the keys with the folder: Ctrl+A and Ctrl+C then offer both. A click on d1,
# then on the bar button that opens the main menu, and Escape closing that menu, leave them there
# too. The last picture shows the tab's tip with the Alt+digit that goes to it.
# Usage: key-focus.sh BUILD_DIR. Exit 77 (skipped) without Xvfb or xdotool; xclip is needed.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" KeyFocus

desk=$E2E_ROOT/desk
mkdir -p "$desk/d1" "$desk/d2"
both=$(printf 'file://%s\nfile://%s' "$desk/d1" "$desk/d2")

# The active tab is the second of the strip ("Quick Drive", then the folder's); the main menu's
# button is the quick bar's last, at its right end.
tab_x=250 tab_y=14
menu_x=868 menu_y=55

e2e_start "$desk"
e2e_wait_title "Norvo — desk"
e2e_wait_listed 15 "$desk/d1" "$desk/d2"

offered() { [[ "$(e2e_clip text/uri-list | sort)" == "$1" ]]; }
copy_offers() {
  e2e_combo ctrl c
  e2e_poll 10 offered "$1" || e2e_fail "$2: the clipboard offers '$(e2e_clip text/uri-list)', expected '$1'"
}

read -r x0 y0 < <(e2e_tile_center 0)
read -r x1 y1 < <(e2e_tile_center 1)
xdotool mousemove --window "$NORVO_WIN" "$x0" "$y0" click 1 mousemove --window "$NORVO_WIN" "$x1" "$y1" click 1
sleep 1
[[ "$(e2e_title)" == "Norvo — desk" ]] || e2e_fail "two quick clicks on two tiles opened one: $(e2e_title)"
copy_offers "file://$desk/d2" "after two quick clicks on two tiles"

e2e_click "$tab_x" "$tab_y"
e2e_combo ctrl a
copy_offers "$both" "after a click on the active tab"

e2e_click "$x0" "$y0"
copy_offers "file://$desk/d1" "after a click on d1"
e2e_click "$menu_x" "$menu_y"
e2e_key Escape
e2e_combo ctrl a
copy_offers "$both" "after the main menu's button and Escape"

xdotool mousemove --window "$NORVO_WIN" "$tab_x" "$tab_y"
sleep 1
e2e_shot
[[ "$(ls -A "$desk" | tr '\n' ' ')" == "d1 d2 " ]] || e2e_fail "desk now holds: $(ls -A "$desk")"
e2e_close
echo "ok: two quick clicks on two tiles are two clicks; after a click on a tab or a menu's button the keys reach the folder"
