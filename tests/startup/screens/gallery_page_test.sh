#!/usr/bin/env bash
# Runs one of the gallery's start-up pages headless at a display size with its regions checked:
# it must exit 0 and write a PNG file.
#   gallery_page_test.sh <vexor-gallery> <page> <WxH> <sample data>
set -u
exe=$1
page=$2
size=$3
data=$4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
[ -d "$data" ] || { echo "FAIL: no sample data at $data"; exit 1; }
"$exe" --headless --data "$data" --page "$page" --size "$size" --check-regions --frames 3 --screenshot "$tmp/page.png" \
    || { echo "FAIL: exit status $?"; exit 1; }
[ -s "$tmp/page.png" ] || { echo "FAIL: no screenshot"; exit 1; }
[ "$(head -c 8 "$tmp/page.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || { echo "FAIL: not a PNG file"; exit 1; }
echo "$page at $size: $(stat -c %s "$tmp/page.png") bytes"
