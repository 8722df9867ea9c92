#!/usr/bin/env bash
# Makes the sample images with ImageMagick (run by hand; the outputs are committed):
# logo.png, a soft-edged 96x96 disc with alpha, and spinner.mng, eight 32x32 frames of
# a dot going round.
set -euo pipefail
cd "$(dirname "$0")"
im=/usr/bin/convert-im6.q16
plain="-define png:exclude-chunks=date,time,gAMA,sRGB,cHRM"
$im -size 96x96 radial-gradient:"#ffe070"-"#c02010" \
  \( -size 96x96 xc:black -fill white -draw "circle 48,48 48,8" -fill black -draw "circle 48,48 48,30" \
     -fill "gray(50%)" -draw "circle 48,48 48,40" -blur 0x2 \) \
  -alpha off -compose CopyOpacity -composite $plain PNG32:logo.png
frames=()
tmp=$(mktemp -d)
for i in 0 1 2 3 4 5 6 7; do
  x=$(python3 -c "import math; print(round(16 + 10 * math.cos($i * math.pi / 4)))")
  y=$(python3 -c "import math; print(round(16 + 10 * math.sin($i * math.pi / 4)))")
  $im -size 32x32 xc:none -fill "rgba(40,90,200,0.35)" -draw "circle 16,16 16,3" \
    -fill "#1040c0" -draw "circle $x,$y $((x + 4)),$y" $plain PNG32:"$tmp/f$i.png"
  frames+=("$tmp/f$i.png")
done
$im -delay 12 "${frames[@]}" spinner.mng
rm -rf "$tmp"
