#!/usr/bin/env bash
# Runs vexor-gallery headless on one page: it must exit 0, write a PNG file and log no
# missing picture (a plain stand-in drawn instead). Further arguments go to the gallery
# (--size WxH, --check-regions for a named page).
#   gallery_test.sh <vexor-gallery> <page> <sample data> [gallery arguments...]
set -u
exe=$1
page=$2
data=$3
shift 3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The program's settings, documents and state in the case's own folder: parallel cases
# never share them, and the person's own settings stay as they are.
export VEXOR_DOCUMENTS=$tmp/docs VEXOR_CONFIG=$tmp/config VEXOR_STATE=$tmp/state
[ -d "$data" ] || { echo "FAIL: no sample data at $data"; exit 1; }
"$exe" --headless --data "$data" --page "$page" --frames 10 --screenshot "$tmp/page.png" --log-folder "$tmp" \
    --log-name page.log "$@" || { echo "FAIL: exit status $?"; exit 1; }
[ -s "$tmp/page.png" ] || { echo "FAIL: no screenshot"; exit 1; }
[ "$(head -c 8 "$tmp/page.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || { echo "FAIL: not a PNG file"; exit 1; }
if grep -E 'missing|stand-in|stands in' "$tmp/page.log"; then
    echo "FAIL: the page logged a missing picture or text (the lines above)"
    exit 1
fi
echo "page $page $*: $(stat -c %s "$tmp/page.png") bytes"
