#!/usr/bin/env bash
# A first start, with no settings file: one window of client size 900 x 665 showing the drives
# view, which stays what is shown (no folder of an earlier session or of the command line opens
# after the session delay). A start that changes nothing writes nothing: no settings file appears.
# Usage: first-start.sh BUILD_DIR. Exit 77 (skipped) without Xvfb or xdotool.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" FirstStart

rm -f "$E2E_APP/Data/Settings.NVS"
e2e_start
e2e_wait_title "Norvo — Quick Drive"
eval "$(xdotool getwindowgeometry --shell "$NORVO_WIN")"
[[ "$WIDTH" == 900 && "$HEIGHT" == 665 ]] || e2e_fail "client size ${WIDTH}x${HEIGHT}, expected 900x665"

# Well past the session delay: still the drives view, and still the only window.
sleep 1
e2e_title_is "Norvo — Quick Drive" || e2e_fail "the title became '$(e2e_title)'"
windows=$(xdotool search --onlyvisible --pid "$NORVO_PID" --name . 2>/dev/null | wc -l)
((windows == 1)) || e2e_fail "$windows windows are shown, expected one"
e2e_shot

e2e_close
settings=$E2E_APP/Data/Settings.NVS
[[ ! -e "$settings" ]] || e2e_fail "a start that changed nothing wrote a settings file: $(cat "$settings")"
echo "ok: first start shows the drives view in a 900x665 window and writes no settings file"
