#!/usr/bin/env bash
# Runs the screen tour on two pages at both reference sizes: it must exit 0, write a PNG
# file and a log per page and size, and an index naming every picture; a page the tour
# does not know is a bad command line (status 2) and writes nothing.
#   tour_test.sh <vexor-gallery> <sample data>
set -u
exe=$1
data=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The program's settings, documents and state in the case's own folder: parallel cases
# never share them, and the person's own settings stay as they are.
export VEXOR_DOCUMENTS=$tmp/docs VEXOR_CONFIG=$tmp/config VEXOR_STATE=$tmp/state
"$exe" --tour "$tmp/tour" --data "$data" --pages event-skip,battle-windows-popup --jobs 2 || { echo "FAIL: exit status $?"; exit 1; }
for name in event-skip battle-windows-popup; do
    for size in 1920x1200 1024x576; do
        f="$tmp/tour/$name-$size.png"
        [ "$(head -c 8 "$f" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || { echo "FAIL: no picture $f"; exit 1; }
        [ -s "$tmp/tour/logs/$name-$size.log" ] || { echo "FAIL: no log for $name at $size"; exit 1; }
        grep -q "<img src=\"$name-$size.png\"" "$tmp/tour/index.html" || { echo "FAIL: the index does not show $name-$size.png"; exit 1; }
    done
done
[ "$(grep -c '<img ' "$tmp/tour/index.html")" = 4 ] || { echo "FAIL: the index shows other than 4 pictures"; exit 1; }
"$exe" --tour "$tmp/bad" --data "$data" --pages no-such-page >/dev/null 2>&1
status=$?
[ "$status" = 2 ] || { echo "FAIL: an unknown page gave status $status, not 2"; exit 1; }
[ ! -e "$tmp/bad/index.html" ] || { echo "FAIL: a refused tour wrote an index"; exit 1; }
echo "tour: 4 pictures and the index"
