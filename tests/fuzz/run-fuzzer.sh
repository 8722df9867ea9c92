#!/usr/bin/env bash
# run-fuzzer.sh FUZZER DATA_DIR WORK_DIR SECONDS
# Replays every kept regression input, then fuzzes from the seeds for SECONDS.
# A crash leaves its input in WORK_DIR; copy it into DATA_DIR/regressions to keep it.
set -euo pipefail
fuzzer=$1 data=$2 work=$3 seconds=$4
mkdir -p "$work/corpus" "$work/artifacts"
if compgen -G "$data/regressions/*" >/dev/null; then
  "$fuzzer" -runs=1 "$data"/regressions/* 2>"$work/replay.log" || { cat "$work/replay.log"; exit 1; }
fi
[ -d "$data/seeds" ] && cp -n "$data"/seeds/* "$work/corpus/" 2>/dev/null || true
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$work/artifacts/" "$work/corpus" 2>"$work/fuzz.log" || { tail -n 60 "$work/fuzz.log"; exit 1; }
