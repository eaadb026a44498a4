#!/usr/bin/env bash
# Runs vexor-campaign on the sample data set:
#   campaign_cli_test.sh <vexor-campaign> <sample-data> same-hashes
#       four checked months straight, again, and with a save after every month:
#       the same month lines each time, in the runner's format
#   campaign_cli_test.sh <vexor-campaign> <sample-data> ten-years
#       120 checked months of seed 3: every invariant holds, cities change hands
#   campaign_cli_test.sh <vexor-campaign> <sample-data> bad-options
#       months and seeds out of range and unknown options: status 2 and a reason
set -u
exe=$1
sample=$2
mode=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
[ -d "$sample" ] || fail "no sample data at $sample"
# The runner writes its log into the data folder: run on a copy.
mkdir -p "$tmp/data" && cp -r "$sample/." "$tmp/data/" || fail "could not copy the sample data"

case $mode in
same-hashes)
    "$exe" --months 4 --seed 9 --check --data "$tmp/data" >"$tmp/a" 2>&1 || { cat "$tmp/a"; fail "the checked run failed"; }
    "$exe" --months 4 --seed 9 --data "$tmp/data" >"$tmp/b" 2>&1 || { cat "$tmp/b"; fail "the second run failed"; }
    "$exe" --months 4 --seed 9 --save-after 1 --data "$tmp/data" >"$tmp/c" 2>&1 || { cat "$tmp/c"; fail "the saving run failed"; }
    [ "$(grep -c '^month ' "$tmp/a")" -eq 4 ] || { cat "$tmp/a"; fail "not four month lines"; }
    grep -v -P '^month \d+ \d{4}-\d\d [0-9a-f]{16}$' "$tmp/a" | grep -v -P '^summary 4 months \d+ city changes \d+ captured rulers \d+ battles$' &&
        fail "a line not in the runner's format"
    cmp -s "$tmp/a" "$tmp/b" || { diff "$tmp/a" "$tmp/b"; fail "the same seed gave other hashes"; }
    cmp -s "$tmp/a" "$tmp/c" || { diff "$tmp/a" "$tmp/c"; fail "saves between months changed the hashes"; }
    "$exe" --months 4 --seed 10 --data "$tmp/data" >"$tmp/d" 2>&1 || fail "the run of seed 10 failed"
    cmp -s "$tmp/a" "$tmp/d" && fail "seed 10 gave the hashes of seed 9"
    ;;
ten-years)
    # Ten years of computer forces with the invariants checked after every month:
    # no failure, no missing rule hook, and the map changes hands.
    "$exe" --months 120 --seed 3 --check --data "$tmp/data" >"$tmp/a" 2>&1 || { tail -40 "$tmp/a"; fail "the campaign failed"; }
    [ "$(grep -c '^month ' "$tmp/a")" -eq 120 ] || { tail -5 "$tmp/a"; fail "not 120 months"; }
    summary=$(tail -n 1 "$tmp/a")
    echo "$summary"
    changes=$(echo "$summary" | sed -n 's/^summary 120 months \([0-9]*\) city changes.*/\1/p')
    [ -n "$changes" ] && [ "$changes" -gt 0 ] || fail "no city changed hands in ten years: $summary"
    ;;
bad-options)
    expect() {  # expect <text in the error> <arguments...>
        local text=$1
        shift
        "$exe" "$@" >"$tmp/out" 2>&1
        local rc=$?
        [ $rc -eq 2 ] || fail "status $rc for $*"
        grep -qF -- "$text" "$tmp/out" || { cat "$tmp/out"; fail "no \"$text\" for $*"; }
    }
    expect "--months must be 1-12000" --months 12001 --seed 1 --data "$tmp/data"
    expect "--months must be 1-12000" --months 0 --seed 1 --data "$tmp/data"
    expect "--seed must be 0-32767" --months 1 --seed 32768 --data "$tmp/data"
    expect "unknown argument" --months 1 --seed 1 --turbo --data "$tmp/data"
    expect "does not exist" --months 1 --seed 1 --data "$tmp/nowhere"
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac
echo "ok"
