#!/usr/bin/env bash
# The lint: every C++ source of the project against .clang-format, then clang-tidy (.clang-tidy)
# over src/ against the findings recorded in scripts/lint-baseline.txt: only a finding that is
# not recorded there fails.
#
#   scripts/lint.sh [format|layers|tidy]   all three when none is named
#   scripts/lint.sh baseline        records today's clang-tidy findings as the baseline
#
# clang-tidy reads the compile commands of build/ (the default preset writes them).
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C  # one sort order for sort and comm

what=${1:-all}
jobs=${JOBS:-2}
baseline=scripts/lint-baseline.txt

# Names each file that clang-format would change; `clang-format -i FILE` shows how.
format_check() {
  local unformatted
  unformatted=$(git ls-files -- '*.cpp' '*.h' |
    xargs -P "$jobs" -I{} sh -c 'clang-format "$1" | cmp -s - "$1" || echo "$1"' _ {} | sort)
  if [[ -n "$unformatted" ]]; then
    echo "clang-format: $(echo "$unformatted" | wc -l) files differ from .clang-format:" >&2
    echo "$unformatted" >&2
    return 1
  fi
  echo "clang-format: every file as .clang-format has it"
}

# The folders of src/ are layers: each includes only from the folders named here (and itself),
# so the browsing model never reaches up into the holders that show it, nor the controls into
# the shell. A new dependency between folders is a decision: record it here.
declare -A may_include=(
  [base]=""
  [gfx]="base"
  [platform]="base gfx"
  [tasks]="base platform"
  [config]="base gfx platform"
  [ctrl]="base config gfx platform tasks"
  [browse]="base config ctrl gfx platform tasks"
  [holders]="base browse config ctrl gfx platform tasks"
  [controls]="base browse config ctrl gfx holders platform tasks"
  [dialogs]="base config controls ctrl gfx platform tasks"
  [windows]="base browse config controls ctrl gfx holders platform tasks"
  [shell]="base browse config controls ctrl dialogs gfx holders platform tasks windows"
)

layers_check() {
  local folder used bad=0
  for folder in $(ls src); do
    [[ -d src/$folder ]] || continue
    if [[ -z ${may_include[$folder]+set} ]]; then
      echo "layers: src/$folder has no entry in scripts/lint.sh" >&2
      bad=1
      continue
    fi
    for used in $(grep -rhoE '^#include "[a-z_]+/' "src/$folder" | sed -E 's/^#include "//; s|/$||' | sort -u); do
      [[ $used == "$folder" || " ${may_include[$folder]} " == *" $used "* ]] && continue
      echo "layers: src/$folder includes from src/$used:" >&2
      grep -rn "^#include \"$used/" "src/$folder" >&2
      bad=1
    done
  done
  [[ $bad -eq 0 ]] && echo "layers: every folder of src/ includes only from the layers below it"
  return $bad
}

# The findings of clang-tidy, one line each: the file, the message and the check, without the
# line and column, so that code moving within a file keeps its recorded findings. A finding in
# a header is reported once for every file that includes it; it counts once.
tidy_findings() {
  [[ -f build/compile_commands.json ]] || { echo "no build/compile_commands.json: configure build/ first" >&2; exit 1; }
  local log status=0
  log=$(mktemp)
  # The compiler's flags are GCC's: clang ignores the warnings it does not know.
  run-clang-tidy -p build -j "$jobs" -quiet -extra-arg=-Wno-unknown-warning-option "$PWD/src/" >"$log" 2>&1 ||
    status=$?
  if [[ $status -ne 0 ]]; then
    echo "clang-tidy did not run through:" >&2
    grep -E 'error' "$log" | head -20 >&2
  else
    sed 's/\x1b\[[0-9;]*m//g' "$log" | { grep -E '^/.*:[0-9]+:[0-9]+: (warning|error): ' || true; } |
      sed "s|^$PWD/||" | sort -u | sed -E 's/^([^:]+):[0-9]+:[0-9]+: /\1: /' | sort
  fi
  rm -f "$log"
  return $status
}

tidy_check() {
  local found new
  found=$(tidy_findings) || return 1
  new=$(comm -13 "$baseline" <(echo -n "$found" | grep -v '^$' || true))
  if [[ -n "$new" ]]; then
    echo "clang-tidy: findings not in $baseline:" >&2
    echo "$new" >&2
    return 1
  fi
  echo "clang-tidy: $(echo -n "$found" | grep -c . || true) findings, all recorded in $baseline"
}

case "$what" in
  format) format_check ;;
  layers) layers_check ;;
  tidy) tidy_check ;;
  all)
    status=0
    format_check || status=1
    layers_check || status=1
    tidy_check || status=1
    exit $status
    ;;
  baseline)
    found=$(tidy_findings)
    echo -n "$found" | grep -v '^$' > "$baseline" || true
    echo "recorded $(wc -l < "$baseline") findings in $baseline"
    ;;
  *) echo "usage: $0 [format|layers|tidy|baseline]" >&2; exit 2 ;;
esac
