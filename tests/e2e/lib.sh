# What the end-to-end scenarios share; each scenario sources it after `set -uo pipefail`.
#
# e2e_setup BUILD NAME   Skips (exit 77) without Xvfb or xdotool. Makes a scratch folder holding a
#                        home, the XDG folders and an application folder (a copy of BUILD/Data),
#                        points HOME and XDG_* there, starts a virtual display of its own and
#                        arranges that everything started here is stopped and removed at exit.
# e2e_start [ARG...]     Runs BUILD/norvo with the application folder as its current folder and
#                        waits for its window (NORVO_WIN); NORVO_PID is its process.
# e2e_close              Destroys the window (there is no window manager to ask it to close) and
#                        waits for the program to end with status 0.
# e2e_wait_title TEXT    Waits until the window's title is exactly TEXT.
# e2e_click X Y, e2e_double_click X Y, e2e_key KEY, e2e_combo MODIFIER KEY
#                        Input at window coordinates. e2e_combo keeps the modifier held until the
#                        key is released, as the view acts on the key's release (xdotool's own
#                        "ctrl+c" lets go of the modifier first).
# e2e_tile_center N      "X Y" of the middle of tile N (from 0) in the first group of a folder.
# e2e_clip TARGET        What the clipboard holds in the form TARGET (needs xclip).
# e2e_wait_listed SECONDS PATH...
#                        Waits until the view lists exactly these files: a click on the empty
#                        bottom of the view gives it the keys, then Ctrl+A and Ctrl+C are
#                        repeated until the clipboard names them. Leaves them all selected.
# e2e_shot               Writes the window's picture to BUILD/e2e/NAME.png.
# e2e_poll SECONDS CMD...  Runs CMD until it succeeds; fails when SECONDS pass first.
# e2e_fail MESSAGE       Reports a failure (with what the program wrote) and exits 1.

E2E_BUILD=
E2E_NAME=
E2E_ROOT=
E2E_APP=
E2E_LOG=
NORVO_PID=
NORVO_WIN=
E2E_XVFB_PID=

# The default layout: tiles of 180 x 48 with gaps of 30, under a group header, right of the
# action bar and below the tab strip and the quick bar; the view is 900 wide at start, which
# gives three tiles a row.
E2E_TILE_W=180
E2E_TILE_H=48
E2E_TILE_GAP=30
E2E_FIRST_TILE_LEFT=40
E2E_FIRST_TILE_TOP=148
E2E_TILES_PER_ROW=3

e2e_now_ms() { echo $(($(date +%s%N) / 1000000)); }

e2e_fail() {
  echo "FAIL: $E2E_NAME: $*"
  if [[ -n "$E2E_LOG" && -s "$E2E_LOG" ]]; then
    echo "--- what the program wrote:"
    grep -v '^ALSA lib' "$E2E_LOG" | tail -n 20
  fi
  exit 1
}

e2e_poll() {
  local seconds=$1
  shift
  local deadline=$(($(e2e_now_ms) + seconds * 1000))
  until "$@"; do
    (($(e2e_now_ms) > deadline)) && return 1
    sleep 0.1
  done
}

e2e_cleanup() {
  if [[ -n "$NORVO_PID" ]] && kill -0 "$NORVO_PID" 2>/dev/null; then
    kill "$NORVO_PID" 2>/dev/null
    wait "$NORVO_PID" 2>/dev/null
  fi
  [[ -n "$E2E_XVFB_PID" ]] && kill "$E2E_XVFB_PID" 2>/dev/null
  [[ -n "$E2E_ROOT" && -d "$E2E_ROOT" ]] && rm -rf -- "$E2E_ROOT"
  true
}

e2e_setup() {
  E2E_BUILD=$(cd "$1" && pwd)
  E2E_NAME=$2
  command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "Xvfb and xdotool are needed"; exit 77; }
  [[ -x "$E2E_BUILD/norvo" && -d "$E2E_BUILD/Data" ]] || e2e_fail "no program or Data folder in $E2E_BUILD"
  trap e2e_cleanup EXIT

  E2E_ROOT=$(mktemp -d -t norvo-e2e.XXXXXX) || e2e_fail "no scratch folder"
  E2E_APP=$E2E_ROOT/app
  E2E_LOG=$E2E_ROOT/norvo.log
  mkdir -p "$E2E_APP" "$E2E_ROOT/home" "$E2E_ROOT/data" "$E2E_ROOT/config" "$E2E_ROOT/cache" "$E2E_ROOT/runtime"
  chmod 700 "$E2E_ROOT/runtime"
  cp -r "$E2E_BUILD/Data" "$E2E_APP/Data"
  export HOME=$E2E_ROOT/home
  export XDG_DATA_HOME=$E2E_ROOT/data XDG_CONFIG_HOME=$E2E_ROOT/config XDG_CACHE_HOME=$E2E_ROOT/cache
  export XDG_RUNTIME_DIR=$E2E_ROOT/runtime
  # Nothing of the desktop session the tests may be started from: no session bus, no desktop
  # settings, no file services of its own.
  unset DBUS_SESSION_BUS_ADDRESS
  export GSETTINGS_BACKEND=memory GIO_USE_VFS=local NO_AT_BRIDGE=1

  # -noreset: a server that resets when its last client leaves refuses the program's connection
  # for a moment, which a short-lived xdotool call before the program's start would bring about.
  local number
  exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -noreset 2>/dev/null & echo "PID $!")
  read -r _ E2E_XVFB_PID <&3
  read -r number <&3
  [[ -n "$number" ]] || e2e_fail "the virtual display did not start"
  export DISPLAY=":$number"
  mkdir -p "$E2E_BUILD/e2e"
}

e2e_find_window() {
  if ! kill -0 "$NORVO_PID" 2>/dev/null; then
    local status=0
    wait "$NORVO_PID" || status=$?
    NORVO_PID=
    e2e_fail "the program ended with status $status before its window appeared"
  fi
  NORVO_WIN=$(xdotool search --onlyvisible --pid "$NORVO_PID" --name '^Norvo( |$)' 2>/dev/null | head -n 1)
  [[ -n "$NORVO_WIN" ]]
}

e2e_start() {
  (cd "$E2E_APP" && exec "$E2E_BUILD/norvo" "$@") >>"$E2E_LOG" 2>&1 &
  NORVO_PID=$!
  NORVO_WIN=
  e2e_poll 20 e2e_find_window || e2e_fail "no window titled Norvo within 20 s"
}

e2e_title() { xdotool getwindowname "$NORVO_WIN" 2>/dev/null; }

e2e_title_is() { [[ "$(e2e_title)" == "$1" ]]; }

e2e_wait_title() {
  local seconds=${2:-20}
  e2e_poll "$seconds" e2e_title_is "$1" || e2e_fail "title '$(e2e_title)' after ${seconds} s, expected '$1'"
}

# The view takes a press that follows another within its click delay (250 ms by default, timed
# as the presses are handled, wherever they land) for a double click: clicks meant apart are
# kept further apart than that.
E2E_LAST_CLICK_MS=0
e2e_click_pause() {
  while (($(e2e_now_ms) - E2E_LAST_CLICK_MS < 400)); do sleep 0.05; done
}

e2e_click() {
  e2e_click_pause
  xdotool mousemove --window "$NORVO_WIN" "$1" "$2" click 1
  E2E_LAST_CLICK_MS=$(e2e_now_ms)
}

e2e_double_click() {
  e2e_click_pause
  xdotool mousemove --window "$NORVO_WIN" "$1" "$2" click --repeat 2 --delay 80 1
  E2E_LAST_CLICK_MS=$(e2e_now_ms)
}

e2e_key() { xdotool key "$1"; }

e2e_combo() { xdotool keydown "$1" key "$2" keyup "$1"; }

e2e_tile_center() {
  local n=$1
  local column=$((n % E2E_TILES_PER_ROW)) row=$((n / E2E_TILES_PER_ROW))
  echo "$((E2E_FIRST_TILE_LEFT + column * (E2E_TILE_W + E2E_TILE_GAP) + E2E_TILE_W / 2)) $((E2E_FIRST_TILE_TOP + row * (E2E_TILE_H + E2E_TILE_GAP) + E2E_TILE_H / 2))"
}

e2e_clip() { timeout 10 xclip -o -selection clipboard -t "$1" 2>/dev/null | tr -d '\r'; }

E2E_WANTED_URIS=
e2e_listing_is_wanted() {
  e2e_combo ctrl a
  e2e_combo ctrl c
  sleep 0.2
  [[ "$(e2e_clip text/uri-list | sort)" == "$E2E_WANTED_URIS" ]]
}

e2e_wait_listed() {
  local seconds=$1
  shift
  command -v xclip >/dev/null || e2e_fail "xclip is needed to read the clipboard"
  E2E_WANTED_URIS=$(printf 'file://%s\n' "$@" | sort)
  e2e_click 450 600
  e2e_poll "$seconds" e2e_listing_is_wanted ||
    e2e_fail "the view lists '$(e2e_clip text/uri-list)', expected '$E2E_WANTED_URIS'"
}

e2e_shot() {
  local out=$E2E_BUILD/e2e/$E2E_NAME.png
  sleep 0.5  # the last change reaches the screen
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$NORVO_WIN")"
  "$E2E_BUILD/tools/norvo-screenshot" "$out" "$X" "$Y" "$WIDTH" "$HEIGHT" || e2e_fail "no screenshot"
}

e2e_gone() { ! kill -0 "$NORVO_PID" 2>/dev/null; }

e2e_close() {
  xdotool windowclose "$NORVO_WIN" 2>/dev/null
  e2e_poll 15 e2e_gone || e2e_fail "the program still runs 15 s after its window was destroyed"
  local status=0
  wait "$NORVO_PID" || status=$?
  NORVO_PID=
  ((status == 0)) || e2e_fail "the program ended with status $status"
}
