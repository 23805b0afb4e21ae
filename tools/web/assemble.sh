#!/usr/bin/env bash
# Puts the web page together: the page and its shell from web/, the program emcc linked (furbellia.js,
# furbellia.wasm, furbellia.data: the packed assets), the icons, the manifest, and the offline worker with
# the list of every file and a version from their contents.
#   tools/web/assemble.sh CMAKE_BUILD_DIR OUT_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
from=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
for f in furbellia.js furbellia.wasm furbellia.data; do
  cp "$from/$f" "$out/$f"
done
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

files=(furbellia.js furbellia.wasm furbellia.data index.html manifest.webmanifest shell.js turn-phone.png)
icons=""
for size in 128 256 512; do
  if [ -f "$out/icon-$size.png" ]; then
    files+=("icon-$size.png")
    icons+="{ \"src\": \"icon-$size.png\", \"sizes\": \"${size}x$size\", \"type\": \"image/png\" }, "
  fi
done
sed "s|\"icons\": \[\]|\"icons\": [${icons%, }]|" web/manifest.webmanifest >"$out/manifest.webmanifest"

sizes=$(for f in furbellia.wasm furbellia.data; do printf '"%s": %s, ' "$f" "$(stat -c %s "$out/$f")"; done)
sed "s|/\*SIZES\*/ {}|{ ${sizes%, } }|" web/shell.js >"$out/shell.js"

version=$( (cd "$out" && sha256sum "${files[@]}") | sha256sum | cut -c1-16)
list=$(printf '"%s", ' ./ "${files[@]}")
sed -e "s|/\*VERSION\*/ 'dev'|'$version'|" -e "s|/\*FILES\*/ \[\]|[${list%, }]|" web/sw.js >"$out/sw.js"
