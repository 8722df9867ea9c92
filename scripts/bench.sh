#!/usr/bin/env bash
# Builds the benchmark programs in their own optimised (Release) build folder and runs
# every one under Wine (or the ones named).
#   scripts/bench.sh [ProfileBench ...]
set -euo pipefail
source "$(dirname "$0")/env.sh"
"$top/scripts/setup.sh"
trap stop_all EXIT
configure_and_build_bench
start_display
start_wine
cd "$build_bench/bin"
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in *Bench.exe; do [ -e "$f" ] && names+=("${f%.exe}"); done
fi
# A full-HD desktop of its own, so that the full-HD figures paint what a full-HD screen
# would (the tests' desktop is 1280x1024, and off-screen paints are bounded by it).
for n in "${names[@]}"; do
  echo "== $n"
  "$wine_bin" explorer.exe /desktop=KalvoxBench,1920x1200 "$n.exe"
done
