#!/bin/sh
# Checks the built manual page against the binary's --help: every option --help lists has its entry under
# OPTIONS and a place in the synopsis, and groff reads the page without a warning.
# usage: check_manpage.sh BINARY MANPAGE
set -eu
binary=$1 page=$2
status=0
options=$("$binary" --help | sed -n 's/^  \(--[a-z][a-z-]*\).*/\1/p')
if [ -z "$options" ]; then
  echo "check_manpage: $binary --help lists no options" >&2
  exit 1
fi
for option in $options; do
  roff=$(printf '%s' "$option" | sed 's/-/\\-/g')
  if ! grep -A1 -x '\.TP' "$page" | grep -qF "\\fB$roff\\fR"; then
    echo "check_manpage: $option has no entry under OPTIONS in $page" >&2
    status=1
  fi
  if ! sed -n '/^\.SH SYNOPSIS/,/^\.SH /p' "$page" | grep -qF "[\\fB$roff\\fR"; then
    echo "check_manpage: $option is not in the synopsis of $page" >&2
    status=1
  fi
done
if command -v groff >/dev/null; then
  warnings=$(groff -man -ww -z "$page" 2>&1)
  if [ -n "$warnings" ]; then
    printf 'check_manpage: groff warns about %s:\n%s\n' "$page" "$warnings" >&2
    status=1
  fi
fi
exit $status
