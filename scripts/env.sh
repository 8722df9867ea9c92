# Sourced by the build, test and demo scripts: folders, the Windows build,
# the virtual display and the private Wine prefix.
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_win="$top/build/win"
build_native="$top/build/native"
build_bench="$top/build/bench"
wine_bin=/usr/lib/wine/wine64
export WINEPREFIX="$top/build/wineprefix"
export WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all
jobs=$(nproc)

configure_and_build_win() {
  cmake -S "$top" -B "$build_win" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build "$build_win" -j "$jobs"
}

# Benchmarks measure the library as it ships: an optimised build folder of their own,
# holding only the benchmark programs.
configure_and_build_bench() {
  cmake -S "$top" -B "$build_bench" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
  local targets=() source
  for source in "$top"/bench/*Bench.cpp; do targets+=("$(basename "${source%.cpp}")"); done
  cmake --build "$build_bench" -j "$jobs" --target "${targets[@]}"
}

configure_and_build_native() {
  CC=clang-14 CXX=clang++-14 cmake -S "$top" -B "$build_native" -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build "$build_native" -j "$jobs"
}

# Xvfb picks a free display itself and tells us which through fd 5. The pipe is held
# open for reading and writing here, so neither side blocks on opening it and a dead
# Xvfb ends in the time limit instead of a wait for ever.
display_start_seconds=30
start_display() {
  if [ -n "${KAL_XVFB_PID:-}" ]; then return; fi
  local fifo num=""
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  exec 6<>"$fifo"
  Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp -noreset 5>&6 >/dev/null 2>&1 &
  KAL_XVFB_PID=$!
  read -r -t "$display_start_seconds" num <&6 || true
  exec 6<&-
  rm -f "$fifo"
  if [ -z "$num" ]; then
    echo "start_display: Xvfb gave no display number within ${display_start_seconds} s" \
      "(is xvfb installed? scripts/setup.sh installs it)" >&2
    kill "$KAL_XVFB_PID" 2>/dev/null || true
    unset KAL_XVFB_PID
    return 1
  fi
  export DISPLAY=":$num"
}

# The prefix is made once per build folder; the virtual desktop keeps window
# destruction fast without a window manager, and Wine's own fonts make Tahoma real.
make_prefix() {
  if [ -f "$WINEPREFIX/.kalvox-ready" ]; then return; fi
  rm -rf "$WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  "$wine_bin" cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
  "$wine_bin" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f </dev/null >/dev/null 2>&1
  "$wine_bin" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x1024 /f </dev/null >/dev/null 2>&1
  "$wine_bin" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f </dev/null >/dev/null 2>&1
  mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
  cp /usr/share/wine/fonts/*.ttf /usr/share/wine/fonts/*.fon "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  wineserver -w
  touch "$WINEPREFIX/.kalvox-ready"
}

# Wine's services inherit stdout; started detached they do not hold ctest's pipes open.
start_wine() {
  make_prefix
  wineserver -p </dev/null >/dev/null 2>&1
  "$wine_bin" cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
}

stop_all() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "${KAL_XVFB_PID:-}" ]; then kill "$KAL_XVFB_PID" 2>/dev/null || true; fi
}
