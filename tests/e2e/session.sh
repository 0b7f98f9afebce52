#!/usr/bin/env bash
# The session: two folders given on the command line open in tabs of their own (the last one
# active); at the end [LastSession] of the settings file holds exactly those two, in order; a
# start without arguments brings them back with the second one shown; a folder of the session
# that was removed meanwhile is left out of it.
# Usage: session.sh BUILD_DIR. Exit 77 (skipped) without Xvfb or xdotool.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" Session

first=$E2E_ROOT/desk/alpha
second=$E2E_ROOT/desk/beta
mkdir -p "$first" "$second"
touch "$first/a.txt" "$second/b.txt"
settings=$E2E_APP/Data/Settings.NVS

session_of() { sed -n '/^\[LastSession\]/,/^\[/{/^Tab(/p}' "$1"; }

e2e_start "$first" "$second"
e2e_wait_title "Norvo — beta"
e2e_close
expected="Tab(0)=Path($first)
Tab(1)=Path($second)"
[[ "$(session_of "$settings")" == "$expected" ]] ||
  e2e_fail "the session written is '$(session_of "$settings")', expected '$expected'"

e2e_start
e2e_wait_title "Norvo — beta"
sleep 1  # nothing else opens afterwards
e2e_title_is "Norvo — beta" || e2e_fail "the title became '$(e2e_title)'"
e2e_shot
e2e_close
[[ "$(session_of "$settings")" == "$expected" ]] ||
  e2e_fail "the restored session was written back as '$(session_of "$settings")', expected '$expected'"

# The first folder goes away: the next start still shows the second one, and keeps only that.
rm -rf "$first"
e2e_start
e2e_wait_title "Norvo — beta"
e2e_close
[[ "$(session_of "$settings")" == "Tab(0)=Path($second)" ]] ||
  e2e_fail "without alpha the session became '$(session_of "$settings")'"
echo "ok: the session keeps both folders in order, restores them with the last one shown, and drops a removed one"
