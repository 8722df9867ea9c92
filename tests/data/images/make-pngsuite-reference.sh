#!/usr/bin/env bash
# make-pngsuite-reference.sh SUITE OUT
# Decodes every valid PngSuite image (not the corrupted x*.png) with ImageMagick into
# OUT/<name>.rgba (8-bit straight RGBA, rows top first) and lists them in
# OUT/manifest.txt as "path width height". ImageMagick converts by the gamma and colour
# chunks, which the decoder under test ignores: it is given a copy without them, so that
# samples are compared as stored.
set -euo pipefail
suite=$1 out=$2
im=/usr/bin/convert-im6.q16
[ -x "$im" ] || im=/usr/bin/convert
mkdir -p "$out"
manifest="$out/manifest.txt.new"
: >"$manifest"
cd "$suite"
find . -name '*.png*' | sort | while read -r file; do
  name=$(basename "$file")
  case "$name" in x*) continue ;; esac
  src=$file
  if [[ "$name" == *.gz ]]; then
    name=${name%.gz}
    gunzip -c "$file" >"$out/$name"
    src="$out/$name"
  fi
  python3 - "$src" "$out/stripped.png" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
out, at = [data[:8]], 8
while at + 8 <= len(data):
    length = struct.unpack(">I", data[at:at + 4])[0]
    if data[at + 4:at + 8] not in (b"gAMA", b"cHRM", b"sRGB", b"iCCP"):
        out.append(data[at:at + length + 12])
    at += length + 12
open(sys.argv[2], "wb").write(b"".join(out))
PY
  size=$("$im" "$out/stripped.png" -format '%w %h' info:)
  "$im" "$out/stripped.png" -depth 8 "rgba:$out/${name%.png}.rgba"
  echo "${src#./} $size" >>"$manifest"
done
rm -f "$out/stripped.png"
mv "$manifest" "$out/manifest.txt"
