#!/usr/bin/env bash
# The install test of scripts/test. From a copy of the source tree it builds the Debian package (scripts/package)
# and installs the same build into a scratch prefix. That build keeps its fallback to the copy's assets on
# purpose: the copy's assets are emptied first, so a binary that looked there instead of beside itself would miss
# them; then the copy (sources, assets and build) is deleted, so nothing but the install is left to read. Each
# time the installed binary runs headless through a round with each animal and must find every asset; the prefix
# is then moved and run again, given a save in its share/furbellia, and uninstalled as the README says (what
# install_manifest.txt lists, then the game's folders left empty), which must keep the save. The .deb is unpacked
# into a scratch folder and run the same way; its desktop entry, AppStream metadata, icons and manual page are
# validated, and lintian must report no error (its warnings, if any, are printed).
# usage: tests/install/test_install.sh
set -uo pipefail
cd "$(dirname "$0")/../.."
work=$(mktemp -d "${TMPDIR:-/tmp}/furbellia-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "install test: $*" >&2
  failures=$((failures + 1))
}
id=com.quillbeck.furbellia

# The copy holds the committed files and any new ones not ignored, as the work tree has them now.
mkdir -p "$work/src" "$work/rounds"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    tar --null --no-recursion --ignore-failed-read -T - -cf - 2>/dev/null | tar -xf - -C "$work/src"
else
  tar --exclude='./build*' -cf - . | tar -xf - -C "$work/src"
fi
cp tests/e2e/scripts/round_*.txt "$work/rounds/"

if ! deb=$(bash "$work/src/scripts/package" "$work/build" -DFURBELLIA_SOURCE_ASSETS=ON | tail -n 1) ||
  [ ! -f "$deb" ]; then
  echo "install test: scripts/package did not build a package" >&2
  exit 1
fi
cp "$deb" "$work/"
deb="$work/$(basename "$deb")"
cmake --install "$work/build" --prefix "$work/prefix" >/dev/null || fail "cmake --install into a scratch prefix failed"
cp "$work/build/install_manifest.txt" "$work/"
if ! grep -qF "$work/src/assets" "$work/prefix/games/furbellia"; then
  fail "the test build has no fallback to the copy's assets, so it would not show which folder was read"
fi

# First the copy's assets folder stays, emptied: a binary that preferred it to the folder installed beside it would
# miss every file. Then the copy goes altogether and the prefix moves.
echo "install test: the scratch prefix, the source tree's assets emptied"
find "$work/src/assets" -mindepth 1 -delete
bash tests/install/run_installed.sh "$work/prefix/games/furbellia" "$work/prefix/share/furbellia/assets" \
  "$work/rounds" "$work/run-emptied" || fail "the installed binary beside an emptied source tree"
rm -rf "$work/src" "$work/build"

echo "install test: the scratch prefix, moved"
mv "$work/prefix" "$work/moved"
bash tests/install/run_installed.sh "$work/moved/games/furbellia" "$work/moved/share/furbellia/assets" \
  "$work/rounds" "$work/run-prefix" || fail "the installed binary in a moved prefix"

# Uninstalling as the README says leaves no file of the game behind, and keeps the child's save: with a prefix of
# ~/.local the game's folder share/furbellia is also where the save lives.
mv "$work/moved" "$work/prefix"
save="$work/prefix/share/furbellia/furbellia.sqlite"
"$work/prefix/games/furbellia" --headless --until 1 --set coin=37 --store "$save" >/dev/null 2>&1 ||
  fail "the installed binary could not write a save into the prefix"
saved=$(sha256sum <"$save")
prefix=$work/prefix
xargs -d '\n' rm -f <"$work/install_manifest.txt"
find "$prefix/share/furbellia" "$prefix/share/doc/furbellia" -depth -type d -empty -delete
if [ ! -f "$save" ] || [ "$(sha256sum <"$save")" != "$saved" ]; then
  fail "uninstalling as the README says lost or changed the save in $prefix/share/furbellia"
fi
left=$(find "$prefix" -type f ! -path "$prefix/share/furbellia/furbellia.sqlite*")
[ -z "$left" ] || fail "files left after removing what install_manifest.txt lists: $left"
[ ! -e "$prefix/share/furbellia/assets" ] || fail "the emptied assets folder was left behind"
[ ! -e "$prefix/share/doc/furbellia" ] || fail "the emptied documentation folder was left behind"

echo "install test: the package, unpacked"
dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb could not unpack $deb"
usr="$work/root/usr"
bash tests/install/run_installed.sh "$usr/games/furbellia" "$usr/share/furbellia/assets" "$work/rounds" \
  "$work/run-deb" || fail "the unpacked package's binary"

echo "install test: desktop entry, metadata, icons, manual page"
desktop-file-validate "$usr/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --pedantic "$usr/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
for size in 48 64 128 256 512; do
  icon="$usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
  file "$icon" | grep -qF "PNG image data, $size x $size" || fail "no ${size}x${size} icon at $icon"
done
gzip -dc "$usr/share/man/man6/furbellia.6.gz" >"$work/furbellia.6" || fail "no manual page"
sh packaging/check_manpage.sh "$usr/games/furbellia" "$work/furbellia.6" || fail "the manual page"

echo "install test: lintian $(basename "$deb")"
lintian --fail-on error "$deb" || fail "lintian reports errors"

if [ "$failures" -gt 0 ]; then
  echo "install test: $failures failed" >&2
  exit 1
fi
echo "install test: passed"
