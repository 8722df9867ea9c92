#!/usr/bin/env bash
# Builds everything and runs the whole test suite: the format check, the native
# sanitizer tests and bounded fuzz runs, then every Windows test program under Wine.
set -euo pipefail
source "$(dirname "$0")/env.sh"
"$top/scripts/setup.sh"
trap stop_all EXIT

"$top/scripts/check-format.sh"

configure_and_build_native
(cd "$build_native" && ctest -j "$jobs" --output-on-failure)

configure_and_build_win
start_display
start_wine
cd "$build_win"
# No reruns: a failing test is a fault to find. (cmake/wine-run.sh retries only a Wine
# start that died silently before the program's main.)
ctest -j "$jobs" --output-on-failure
