#!/usr/bin/env bash
# Makes the image test data with ImageMagick (run by hand; the outputs are committed).
# frame1..3.png are three 16x16 frames; magick.mng is ImageMagick's animation of them.
# Colour chunks (gAMA, sRGB, cHRM) are left out of the PNGs, which the decoder ignores.
set -euo pipefail
cd "$(dirname "$0")"
im=/usr/bin/convert-im6.q16
$im -size 16x16 xc:"rgba(255,0,0,0.5)" -define png:exclude-chunks=date,time,gAMA,sRGB,cHRM PNG32:frame1.png
$im -size 16x16 xc:"rgba(0,160,0,1)" -define png:exclude-chunks=date,time,gAMA,sRGB,cHRM PNG32:frame2.png
$im -size 16x16 gradient:"rgba(0,0,255,1)-rgba(255,255,0,0.25)" -define png:exclude-chunks=date,time,gAMA,sRGB,cHRM \
  PNG32:frame3.png
$im -delay 10 frame1.png frame2.png frame3.png magick.mng
# 10 x 5, top row red, bottom row blue, a half-transparent red pixel at (9, 0).
$im -size 10x5 xc:white -fill red -draw "point 0,0 point 1,0 point 2,0 point 3,0 point 4,0 point 5,0 point 6,0 point 7,0 point 8,0" \
  -fill "rgba(255,0,0,0.5)" -draw "color 9,0 point" -fill blue -draw "line 0,4 9,4" \
  -define png:exclude-chunks=date,time,gAMA,sRGB,cHRM PNG32:tenbyfive.png
# A 24-bit PNG without alpha.
$im -size 8x4 gradient:red-blue -define png:exclude-chunks=date,time,gAMA,sRGB,cHRM PNG24:opaque.png
