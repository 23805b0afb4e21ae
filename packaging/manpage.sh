#!/bin/sh
# Writes the manual page from its template and the game's own --help, so the two cannot drift apart: the usage
# lines become the synopsis and every "  --option ARG   what it does" line an entry of OPTIONS (a line indented
# deeper continues the entry above it).
# usage: manpage.sh BINARY TEMPLATE OUT
set -eu
binary=$1 template=$2 out=$3

help=$("$binary" --help)

# roff: a backslash is written \e, a minus sign \-; a line may not start with a dot or a quote.
roff() {
  sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"
}

help=$(printf '%s\n' "$help" | roff)

synopsis=$(printf '%s\n' "$help" | awk '
  /^usage:/ { on = 1; sub(/^usage: *[^ ]+/, "") }
  on && /^$/ { exit }
  on { sub(/^ +/, ""); line = line " " $0 }
  END { print substr(line, 2) }' |
  sed -e 's/\[\(\\-\\-[-a-z\\]*\) \([^]]*\)\]/[\\fB\1\\fR \\fI\2\\fR]/g' -e 's/\[\(\\-\\-[-a-z\\]*\)\]/[\\fB\1\\fR]/g')

options=$(printf '%s\n' "$help" | awk '
  /^  \\-\\-/ {
    listing = 1
    line = substr($0, 3)
    split(line, parts, /  +/)
    name = parts[1]; text = substr(line, length(name) + 1); sub(/^ +/, "", text)
    n = index(name, " ")
    if (n) printf ".TP\n\\fB%s\\fR \\fI%s\\fR\n%s\n", substr(name, 1, n - 1), substr(name, n + 1), text
    else printf ".TP\n\\fB%s\\fR\n%s\n", name, text
    next
  }
  listing && /^            +[^ ]/ { sub(/^ +/, ""); print }')

if [ -z "$synopsis" ] || [ -z "$options" ]; then
  echo "manpage.sh: no usage or options in the output of $binary --help" >&2
  exit 1
fi

{
  sed -n '1,/^%SYNOPSIS%$/p' "$template" | sed '$d'
  printf '.B furbellia\n%s\n' "$synopsis"
  sed -n '/^%SYNOPSIS%$/,/^%OPTIONS%$/p' "$template" | sed -e '1d' -e '$d'
  printf '%s\n' "$options"
  sed -n '/^%OPTIONS%$/,$p' "$template" | sed '1d'
} >"$out.tmp"
mv "$out.tmp" "$out"
