#!/usr/bin/env bash
# Fails when a source of the library, its headers or its demo is not formatted as .clang-format says.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- \
  'include/*.h' 'core/*.h' 'core/*.cpp' 'skin/*.h' 'skin/*.cpp' 'bars/*.h' 'bars/*.cpp' \
  'panels/*.h' 'panels/*.cpp' 'restyle/*.h' 'restyle/*.cpp' 'demo/*.cpp' 'demo/*.h')
[ ${#files[@]} -eq 0 ] && exit 0
clang-format-14 --dry-run -Werror "${files[@]}"
