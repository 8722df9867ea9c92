#!/usr/bin/env bash
# Builds everything and runs the demo host under Wine. Screenshots of its windows
# are written as PNG files into the folder given (default: build/screenshots).
#   scripts/demo.sh [--out DIR] [--theme FILE] [--skin FILE] [--interactive]
# The default theme is samples/themes/Kalvo.thm; the other sample is samples/themes/Ember.thm.
# --skin puts a window skin (e.g. samples/skins/Slate/window.skin) on every page.
# --interactive keeps the windows open on the real display named by $DISPLAY.
set -euo pipefail
source "$(dirname "$0")/env.sh"
"$top/scripts/setup.sh"

out="$top/build/screenshots"
args=()
interactive=0
while [ $# -gt 0 ]; do
  case "$1" in
    --out) out=$2; shift 2 ;;
    --interactive) interactive=1; args+=(--interactive); shift ;;
    --theme) theme=$(cd "$(dirname "$2")" && pwd)/$(basename "$2"); args+=(--theme "Z:${theme//\//\\}"); shift 2 ;;
    --skin) skin=$(cd "$(dirname "$2")" && pwd)/$(basename "$2"); args+=(--skin "Z:${skin//\//\\}"); shift 2 ;;
    *) args+=("$1"); shift ;;
  esac
done
mkdir -p "$out"
out=$(cd "$out" && pwd)

trap stop_all EXIT
configure_and_build_win
[ $interactive -eq 1 ] && [ -n "${DISPLAY:-}" ] || start_display
start_wine
cd "$build_win/bin"
"$wine_bin" KalvoxDemo.exe --out "Z:${out//\//\\}" "${args[@]}"
ls -1 "$out"
