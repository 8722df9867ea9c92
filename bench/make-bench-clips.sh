#!/usr/bin/env bash
# make-bench-clips.sh OUT_DIR: the animation benchmark's clips, 30 frames of ffmpeg's
# moving test pattern at 320 x 240, in rawvideo, msvideo1 and cinepak.
set -euo pipefail
out=$1
mkdir -p "$out"
for codec in rawvideo msvideo1 cinepak; do
  extra=()
  [ "$codec" = rawvideo ] && extra=(-pix_fmt bgr24)
  ffmpeg -v error -y -f lavfi -i testsrc=size=320x240:rate=15:duration=2 -c:v "$codec" "${extra[@]}" "$out/$codec.avi"
done
