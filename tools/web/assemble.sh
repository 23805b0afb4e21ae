#!/usr/bin/env bash
# Puts the web page together: the page and its shell from web/, the program emcc linked (furbellia.js,
# furbellia.wasm), the assets in the packs tools/web/packs.txt names (assets-NAME.pack, their index written
# into shell.js), the icons, the manifest, and the offline worker with the list of every file and a version
# from their contents.
#   tools/web/assemble.sh CMAKE_BUILD_DIR OUT_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
from=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
for f in furbellia.js furbellia.wasm; do
  cp "$from/$f" "$out/$f"
done
packs=$(python3 tools/web/pack-assets.py assets tools/web/packs.txt "$out")
pack_files=()
for f in "$out"/assets-*.pack; do pack_files+=("$(basename "$f")"); done
cp web/index.html web/turn-phone.png "$out/"

# The icons the asset generator draws for the desktop, at the sizes the manifest names.
for size in 128 256 512; do
  icon=packaging/icons/hicolor/${size}x${size}/apps/com.quillbeck.furbellia.png
  if [ -f "$icon" ]; then
    cp "$icon" "$out/icon-$size.png"
  else
    echo "assemble: no $icon (scripts/assets draws it); the page has no icon at $size" >&2
  fi
done

files=(furbellia.js furbellia.wasm "${pack_files[@]}" index.html manifest.webmanifest turn-phone.png)
icons=""
for size in 128 256 512; do
  if [ -f "$out/icon-$size.png" ]; then
    files+=("icon-$size.png")
    icons+="{ \"src\": \"icon-$size.png\", \"sizes\": \"${size}x$size\", \"type\": \"image/png\" }, "
  fi
done
sed "s|\"icons\": \[\]|\"icons\": [${icons%, }]|" web/manifest.webmanifest >"$out/manifest.webmanifest"

# The version: every file's contents, the shell's and the worker's templates and the packs' index (shell.js and
# sw.js themselves carry it).
version=$( (
  (cd "$out" && sha256sum "${files[@]}")
  sha256sum web/shell.js web/sw.js
  echo "$packs"
) | sha256sum | cut -c1-16)
sizes=$(for f in furbellia.wasm furbellia.js "${pack_files[@]}"; do printf '"%s": %s, ' "$f" "$(stat -c %s "$out/$f")"; done)
files+=(shell.js)
list=$(printf '"%s", ' ./ "${files[@]}")
# (python, not sed: the index is long and its names are the assets' own.)
fill() { # template output, then placeholder=value pairs
  python3 - "$@" <<'FILL'
import sys
template, output, pairs = sys.argv[1], sys.argv[2], sys.argv[3:]
text = open(template, encoding="utf-8").read()
for pair in pairs:
    key, value = pair.split("=", 1)
    if key not in text:
        sys.exit(f"assemble: no {key} in {template}")
    text = text.replace(key, value)
open(output, "w", encoding="utf-8").write(text)
FILL
}
fill web/shell.js "$out/shell.js" "/*SIZES*/ {}={ ${sizes%, } }" "/*PACKS*/ []=$packs" "/*VERSION*/ 'dev'='$version'"
fill web/sw.js "$out/sw.js" "/*VERSION*/ 'dev'='$version'" "/*FILES*/ []=[${list%, }]"
