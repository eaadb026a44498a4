#!/usr/bin/env bash
# Runs vexor-gallery headless on one page: it must exit 0 and write a PNG file. Further
# arguments go to the gallery (--size WxH, --check-regions for a named page).
#   gallery_test.sh <vexor-gallery> <page> <sample data> [gallery arguments...]
set -u
exe=$1
page=$2
data=$3
shift 3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
[ -d "$data" ] || { echo "FAIL: no sample data at $data"; exit 1; }
"$exe" --headless --data "$data" --page "$page" --frames 10 --screenshot "$tmp/page.png" "$@" || { echo "FAIL: exit status $?"; exit 1; }
[ -s "$tmp/page.png" ] || { echo "FAIL: no screenshot"; exit 1; }
[ "$(head -c 8 "$tmp/page.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || { echo "FAIL: not a PNG file"; exit 1; }
echo "page $page $*: $(stat -c %s "$tmp/page.png") bytes"
