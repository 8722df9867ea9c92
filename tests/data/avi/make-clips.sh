#!/usr/bin/env bash
# make-clips.sh: writes the clips of the animation control's tests with Debian's ffmpeg,
# a real producer of AVI files: four solid-colour frames of 32 x 24 pixels at 15 frames
# a second, in rawvideo (24-bit and 8-bit palette), msvideo1 and cinepak. The colours
# of frame k are listed in the tests. The clips are kept in the repository; run this
# again only to remake them.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
colours=(C83214 1EB43C 2846D2 F0F0F0)
for k in 0 1 2 3; do
  c=${colours[$k]}
  printf 'P6\n32 24\n255\n' >"$work/f$k.ppm"
  for ((i = 0; i < 32 * 24; ++i)); do printf "\\x${c:0:2}\\x${c:2:2}\\x${c:4:2}"; done >>"$work/f$k.ppm"
done
encode() {
  ffmpeg -v error -y -framerate 15 -i "$work/f%d.ppm" "$@"
}
encode -c:v rawvideo -pix_fmt bgr24 raw24.avi
encode -c:v rawvideo -pix_fmt pal8 raw8.avi
encode -c:v msvideo1 msvideo1.avi
encode -c:v cinepak cinepak.avi
