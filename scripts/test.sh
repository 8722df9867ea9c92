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
# A Wine process that dies before main (seen rarely under load) gets one more try.
ctest -j 8 --output-on-failure --repeat until-pass:2
