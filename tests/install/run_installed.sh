#!/bin/sh
# Runs an installed furbellia with no --assets, headless, through a whole round with each animal (with pictures
# captured on the way, so they are decoded and not only measured), and fails if any asset was missing or the
# installed assets folder lacks a file of the MANIFEST. The binary must find the assets on its own, from where it
# is installed; run it with the source tree out of its reach.
# usage: run_installed.sh BINARY ASSETS_DIR ROUND_SCRIPTS_DIR WORK_DIR
set -eu
binary=$1 assets=$2 rounds=$3 work=$4
status=0
mkdir -p "$work"

while IFS="$(printf '\t')" read -r name kind size; do
  case $name in '#'* | '') continue ;; esac
  if [ ! -f "$assets/$name" ]; then
    echo "run_installed: $assets/$name is not installed" >&2
    status=1
  fi
done <"$assets/MANIFEST"

for animal in cat lion zebra; do
  mkdir -p "$work/$animal"
  {
    cat "$rounds/round_$animal.txt"
    for t in 5 20 40 75 110; do echo "at $t capture at_$t.png"; done
  } >"$work/$animal.txt"
  # From a folder of its own, so nothing is found relative to the current directory either.
  if ! (cd "$work/$animal" && "$binary" --headless --until 125.5 --store store.sqlite --script "../$animal.txt" \
    --trace trace.jsonl --capture . 2>stderr.txt); then
    echo "run_installed: $binary failed the $animal's round:" >&2
    cat "$work/$animal/stderr.txt" >&2
    status=1
    continue
  fi
  if grep '"ev":"missing"' "$work/$animal/trace.jsonl" >&2; then
    echo "run_installed: the $animal's round with $binary missed the assets above" >&2
    status=1
  fi
  shots=$(ls "$work/$animal"/*.png | wc -l)
  if [ "$shots" -ne 6 ]; then
    echo "run_installed: the $animal's round wrote $shots pictures, not 6" >&2
    status=1
  fi
done
exit $status
