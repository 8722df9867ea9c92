#!/usr/bin/env bash
# Runs a Windows program under Wine for ctest (test listing and test runs).
# Under heavy parallel load a Wine process has been seen, very rarely, to exit with an
# error before the program's main, printing nothing; such a start is tried once more.
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
for attempt in 1 2; do
  /usr/lib/wine/wine64 "$@" >"$out" 2>"$err"
  rc=$?
  if [ $rc -eq 0 ] || [ -s "$out" ] || [ -s "$err" ]; then break; fi
done
cat "$out"
cat "$err" >&2
exit $rc
