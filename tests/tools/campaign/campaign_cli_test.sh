#!/usr/bin/env bash
# Runs vexor-campaign on the sample data set:
#   campaign_cli_test.sh <vexor-campaign> <sample-data> same-hashes
#       four checked months straight, again, and with a save after every month:
#       the same month lines each time, in the runner's format
#   campaign_cli_test.sh <vexor-campaign> <sample-data> ten-years
#       120 checked months of seed 12: every invariant holds, cities change hands and
#       battles are fought in both war phases
#   campaign_cli_test.sh <vexor-campaign> <sample-data> checked-seed <seed>
#       120 checked months of the seed: every invariant holds (seeds whose wars
#       once left a unit listing an officer who had gone with an army)
#   campaign_cli_test.sh <vexor-campaign> <sample-data> first-years
#       24 months of seed 7: the computer forces go to war in their first years, a
#       battle at least every third month and cities changing hands
#   campaign_cli_test.sh <vexor-campaign> <sample-data> war-saves
#       80 months of seed 3 (cities change hands in battle) straight and with a
#       save read back every third month: the same month lines
#   campaign_cli_test.sh <vexor-campaign> <sample-data> bad-options
#       months and seeds out of range and unknown options: status 2 and a reason
#   campaign_cli_test.sh <vexor-campaign> <sample-data> program-lines <vexorqz>
#       vexorqz --headless --spectate logs the runner's month lines for two seeds
#   campaign_cli_test.sh <vexor-campaign> <sample-data> program-map <vexorqz> <png-pixels>
#       vexorqz --spectate with a display (the headless video backend) shows the months
#       on the force map: the same month lines as the --headless run, and a screenshot
#       whose territories show the land and their realms (chosen pixels)
#   campaign_cli_test.sh <vexor-campaign> <sample-data> program-wars <vexorqz>
#       the months 47 and 48 of seed 3 (marches and quick battles), resumed from a save of
#       month 46 played with other battles as results only, as the runner plays them, with
#       other battles shown: the windowed program (the headless video
#       backend) shows marches and the banner's intro, clashes and end, and logs the same
#       months as the --headless program and the runner, and as the --headless program
#       with the setting's other quick value
#   campaign_cli_test.sh <vexor-campaign> <sample-data> program-load <vexorqz>
#       vexorqz saves a game of computer forces after one month, a second run
#       loads it and plays two more: the same months and the same save (apart
#       from its play time) as three months played straight; a missing or
#       damaged save and names outside the save folder are refused with their
#       reason (the other refusals: GameLoadTest)
set -u
exe=$1
sample=$2
mode=$3
. "$(dirname "$0")/../../sample_data_copy.sh"
tmp=$(mktemp -d)
# The runner logs to the state folder, as the program does: this run's own.
mkdir -p "$tmp/state"
export VEXOR_STATE=$tmp/state
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
[ -d "$sample" ] || fail "no sample data at $sample"
# The runner writes its log into the data folder: run on a copy.
copy_sample_data "$sample" "$tmp/data" || fail "could not copy the sample data"

case $mode in
same-hashes)
    "$exe" --months 4 --seed 9 --check --data "$tmp/data" >"$tmp/a" 2>&1 || { cat "$tmp/a"; fail "the checked run failed"; }
    "$exe" --months 4 --seed 9 --data "$tmp/data" >"$tmp/b" 2>&1 || { cat "$tmp/b"; fail "the second run failed"; }
    "$exe" --months 4 --seed 9 --save-after 1 --data "$tmp/data" >"$tmp/c" 2>&1 || { cat "$tmp/c"; fail "the saving run failed"; }
    [ "$(grep -c '^month ' "$tmp/a")" -eq 4 ] || { cat "$tmp/a"; fail "not four month lines"; }
    grep -v -P '^month \d+ \d{4}-\d\d [0-9a-f]{16}$' "$tmp/a" | grep -v -P '^summary 4 months \d+ city changes \d+ captured rulers \d+ battles \d+ first phase \d+ second phase garrisons \d+ cities mean \d+ largest \d+ at cap \d+$' &&
        fail "a line not in the runner's format"
    cmp -s "$tmp/a" "$tmp/b" || { diff "$tmp/a" "$tmp/b"; fail "the same seed gave other hashes"; }
    cmp -s "$tmp/a" "$tmp/c" || { diff "$tmp/a" "$tmp/c"; fail "saves between months changed the hashes"; }
    "$exe" --months 4 --seed 10 --data "$tmp/data" >"$tmp/d" 2>&1 || fail "the run of seed 10 failed"
    cmp -s "$tmp/a" "$tmp/d" && fail "seed 10 gave the hashes of seed 9"
    ;;
ten-years)
    # Ten years of computer forces with the invariants checked after every month:
    # no failure, no missing rule hook; for this seed the map changes hands and battles
    # are fought in both war phases. On the sample world's map geography none of seeds
    # 1-20 captures a ruler within ten years, so the count of captured rulers is reported,
    # not required (the war phases' tests capture rulers).
    "$exe" --months 120 --seed 12 --check --data "$tmp/data" >"$tmp/a" 2>&1 || { tail -40 "$tmp/a"; fail "the campaign failed"; }
    [ "$(grep -c '^month ' "$tmp/a")" -eq 120 ] || { tail -5 "$tmp/a"; fail "not 120 months"; }
    summary=$(tail -n 1 "$tmp/a")
    echo "$summary"
    echo "$summary" | grep -q -P '^summary 120 months [1-9]\d* city changes \d+ captured rulers \d+ battles [1-9]\d* first phase [1-9]\d* second phase garrisons \d+ cities mean \d+ largest \d+ at cap \d+$' ||
        fail "ten years without a city changing hands or battles in both war phases: $summary"
    ;;
checked-seed)
    seed=${4:-}
    [ -n "$seed" ] || fail "no seed"
    "$exe" --months 120 --seed "$seed" --check --data "$tmp/data" >"$tmp/a" 2>&1 ||
        { tail -40 "$tmp/a"; fail "the campaign of seed $seed failed"; }
    # Ten years, or fewer when a force has won the land (the game's ending, state 2) before.
    months=$(grep -c '^month ' "$tmp/a")
    [ "$months" -eq 120 ] || grep -q -x "end 2 after $months months" "$tmp/a" ||
        { tail -5 "$tmp/a"; fail "neither 120 months nor an ending"; }
    tail -n 1 "$tmp/a"
    ;;
first-years)
    "$exe" --months 24 --seed 7 --data "$tmp/data" >"$tmp/a" 2>&1 || { tail -20 "$tmp/a"; fail "the campaign failed"; }
    summary=$(tail -n 1 "$tmp/a")
    echo "$summary"
    changes=$(echo "$summary" | grep -o -P '^summary 24 months \K\d+(?= city changes)') || fail "no summary: $summary"
    battles=$(echo "$summary" | grep -o -P '\d+(?= second phase garrisons )') || fail "no summary: $summary"
    [ "$changes" -ge 2 ] || fail "fewer than two cities changed hands in two years: $summary"
    [ "$battles" -ge 8 ] || fail "fewer than eight battles between forces in two years: $summary"
    ;;
war-saves)
    "$exe" --months 80 --seed 3 --data "$tmp/data" >"$tmp/a" 2>&1 || { tail -20 "$tmp/a"; fail "the straight run failed"; }
    "$exe" --months 80 --seed 3 --save-after 3 --data "$tmp/data" >"$tmp/b" 2>&1 || { tail -20 "$tmp/b"; fail "the saving run failed"; }
    summary=$(tail -n 1 "$tmp/a")
    echo "$summary"
    echo "$summary" | grep -q -P '^summary 80 months [1-9]\d* city changes \d+ captured rulers [1-9]\d* battles' ||
        fail "no city changed hands or no battle was fought: $summary"
    cmp -s "$tmp/a" "$tmp/b" || { diff "$tmp/a" "$tmp/b" | head -20; fail "saves between months changed the months of a war"; }
    ;;
program-map)
    program=${4:-}
    pixels=${5:-}
    [ -x "$program" ] || fail "no program at $program"
    [ -x "$pixels" ] || fail "no png-pixels at $pixels"
    mkdir -p "$tmp/docs" "$tmp/config" "$tmp/state" "$tmp/run"
    run() {
        rm -f "$tmp/state/Vexor.log"
        VEXOR_DOCUMENTS=$tmp/docs VEXOR_CONFIG=$tmp/config VEXOR_STATE=$tmp/state XDG_RUNTIME_DIR=$tmp/run \
            "$program" --data "$tmp/data" --spectate --seed 5 --months 2 "$@" >"$tmp/p.out" 2>&1 ||
            { cat "$tmp/p.out"; fail "the program's spectator game failed ($*)"; }
    }
    VEXOR_HEADLESS=1 run --screenshot "$tmp/map.png"
    grep -o -P 'month \d+ \d{4}-\d\d [0-9a-f]{16}$' "$tmp/state/Vexor.log" >"$tmp/windowed"
    grep -q "force map could not\|map could not be made" "$tmp/state/Vexor.log" && fail "the months ran without their map"
    run --headless
    grep -o -P 'month \d+ \d{4}-\d\d [0-9a-f]{16}$' "$tmp/state/Vexor.log" >"$tmp/headless"
    [ "$(wc -l <"$tmp/headless")" -eq 2 ] || fail "not two month lines from the headless run"
    cmp -s "$tmp/windowed" "$tmp/headless" || { diff "$tmp/windowed" "$tmp/headless"; fail "the map changed the months"; }
    # The window is 1920 x 1200, where the map is the reference map: four points inside
    # the cells of cities 39, 0, 22 and 17 (of four realms), away from icons and roads.
    "$pixels" "$tmp/map.png" 300,1000 1700,200 1550,900 350,330 >"$tmp/px" || fail "the screenshot could not be read"
    echo "pixels: $(tr '\n' ' ' <"$tmp/px")"
    grep -q -x '141a24' "$tmp/px" && fail "a territory shows the stand-in of a missing land"
    [ "$(sort -u "$tmp/px" | wc -l)" -ge 3 ] || fail "the territories do not tell realms and regions apart"
    ;;
program-lines)
    program=${4:-}
    [ -x "$program" ] || fail "no program at $program"
    mkdir -p "$tmp/docs" "$tmp/config" "$tmp/state" "$tmp/run"
    for seed in 5 21; do
        rm -f "$tmp/state/Vexor.log"
        VEXOR_DOCUMENTS=$tmp/docs VEXOR_CONFIG=$tmp/config VEXOR_STATE=$tmp/state XDG_RUNTIME_DIR=$tmp/run \
            "$program" --headless --data "$tmp/data" --spectate --seed "$seed" --months 3 >"$tmp/p.out" 2>&1 ||
            { cat "$tmp/p.out"; fail "the program's spectator game of seed $seed failed"; }
        grep -o -P 'month \d+ \d{4}-\d\d [0-9a-f]{16}$' "$tmp/state/Vexor.log" >"$tmp/program$seed"
        "$exe" --months 3 --seed "$seed" --data "$tmp/data" >"$tmp/r.out" 2>&1 || { cat "$tmp/r.out"; fail "the run of seed $seed failed"; }
        grep '^month ' "$tmp/r.out" >"$tmp/runner$seed"
        [ "$(wc -l <"$tmp/runner$seed")" -eq 3 ] || { cat "$tmp/r.out"; fail "not three month lines from the runner"; }
        cmp -s "$tmp/program$seed" "$tmp/runner$seed" ||
            { diff "$tmp/program$seed" "$tmp/runner$seed"; fail "seed $seed: the program and the runner logged other months"; }
    done
    cmp -s "$tmp/program5" "$tmp/program21" && fail "seeds 5 and 21 gave the same months"
    ;;
program-wars)
    program=${4:-}
    [ -x "$program" ] || fail "no program at $program"
    mkdir -p "$tmp/docs" "$tmp/config" "$tmp/state" "$tmp/run"
    go() {  # go <log copy> <arguments...>
        local log=$1
        shift
        rm -f "$tmp/state/Vexor.log"
        VEXOR_DOCUMENTS=$tmp/docs VEXOR_CONFIG=$tmp/config VEXOR_STATE=$tmp/state XDG_RUNTIME_DIR=$tmp/run \
            "$program" --data "$tmp/data" "$@" >"$tmp/$log.out" 2>&1 || { cat "$tmp/$log.out"; fail "the run $log failed"; }
        cp "$tmp/state/Vexor.log" "$tmp/$log.log"
    }
    # The runner plays with other battles as results only (the setting's value 2); the
    # program's first months must too: a war it would ask to watch is a full battle, whose
    # result differs from a quick one (a strategist's combos, for one, come only in a full
    # battle). A month's run writes the system record, whose word at byte 244 (after the
    # file's 16-byte header) then becomes 2, as the configuration dialog sets it.
    go record --headless --spectate --seed 3 --months 1
    sys="$tmp/docs/Marbledun/Vexor/SAVEDATAQZ/sdataQZ.vxr"
    [ -f "$sys" ] || fail "no system record at $sys"
    printf '\x02' | dd of="$sys" bs=1 seek=260 conv=notrunc 2>/dev/null
    go first --headless --spectate --seed 3 --months 46 --save 1
    # The same setting for the runs resumed from the save (again, should the first run have
    # written the record back): the window shows their marches and quick battles on the map.
    printf '\x02' | dd of="$sys" bs=1 seek=260 conv=notrunc 2>/dev/null
    VEXOR_HEADLESS=1 go windowed --load 1 --months 2
    go headless --headless --load 1 --months 2
    months() { grep -o -P 'month \d+ \d{4}-\d\d [0-9a-f]{16}$' "$1"; }
    months "$tmp/windowed.log" >"$tmp/w"
    months "$tmp/headless.log" >"$tmp/h"
    [ "$(wc -l <"$tmp/h")" -eq 2 ] || { cat "$tmp/h"; fail "not two months from the headless run"; }
    cmp -s "$tmp/w" "$tmp/h" || { diff "$tmp/w" "$tmp/h"; fail "the window's marches and banners changed the months"; }
    # The setting's other quick value (ask for delegated corps only: a spectator has none)
    # resolves the same wars quickly too, and gives the same months. Only "ask to watch"
    # makes a spectator's wars full battles, whose results differ from quick ones.
    printf '\x01' | dd of="$sys" bs=1 seek=260 conv=notrunc 2>/dev/null
    go delegated --headless --load 1 --months 2
    months "$tmp/delegated.log" >"$tmp/d"
    cmp -s "$tmp/d" "$tmp/h" || { diff "$tmp/d" "$tmp/h"; fail "the two quick values of the setting gave other months"; }
    "$exe" --months 48 --seed 3 --data "$tmp/data" >"$tmp/r.out" 2>&1 || { cat "$tmp/r.out"; fail "the runner failed"; }
    grep -P '^month 4[67] ' "$tmp/r.out" >"$tmp/r"
    cmp -s "$tmp/r" "$tmp/h" || { diff "$tmp/r" "$tmp/h"; fail "the program and the runner logged other months"; }
    shown=$(grep -o -P 'ambience: .*' "$tmp/windowed.log")
    echo "$shown"
    echo "$shown" | grep -q -P '^ambience: [1-9]\d* marches and [1-9]\d* quick battles shown \(banner frames: [1-9]\d* intro, [1-9]\d* clash, [1-9]\d* end\)$' ||
        fail "the window did not show marches and banner frames: $shown"
    grep -q 'ambience:' "$tmp/headless.log" && fail "the headless run showed the wars"
    ;;
program-load)
    program=${4:-}
    [ -x "$program" ] || fail "no program at $program"
    # Two homes: the saving and loading runs share one, the straight run has its own.
    for home in a b; do mkdir -p "$tmp/$home/docs" "$tmp/$home/config" "$tmp/$home/state" "$tmp/$home/run"; done
    play() {  # play <home> <log copy> <arguments...>; leaves the status in $rc
        local home=$1 log=$2
        shift 2
        rm -f "$tmp/$home/state/Vexor.log"
        VEXOR_DOCUMENTS=$tmp/$home/docs VEXOR_CONFIG=$tmp/$home/config VEXOR_STATE=$tmp/$home/state \
            XDG_RUNTIME_DIR=$tmp/$home/run "$program" --headless --data "$tmp/data" "$@" >"$tmp/$log.out" 2>&1
        rc=$?
        cp "$tmp/$home/state/Vexor.log" "$tmp/$log.log" 2>/dev/null || : >"$tmp/$log.log"
    }
    saves() { echo "$tmp/$1/docs/Marbledun/Vexor/SAVEDATAQZ"; }
    play a first --spectate --seed 21 --months 1 --save 1
    [ $rc -eq 0 ] || { cat "$tmp/first.out" "$tmp/first.log"; fail "the saving run failed"; }
    [ -f "$(saves a)/SaveDat_01.VXR" ] || fail "no save in slot 1"
    play a second --load 1 --months 2 --save 2
    [ $rc -eq 0 ] || { cat "$tmp/second.out" "$tmp/second.log"; fail "the loading run failed"; }
    grep -q 'loaded SaveDat_01.VXR' "$tmp/second.log" || { cat "$tmp/second.log"; fail "the save was not loaded"; }
    play b straight --spectate --seed 21 --months 3 --save 3
    [ $rc -eq 0 ] || { cat "$tmp/straight.out" "$tmp/straight.log"; fail "the straight run failed"; }
    lines() { grep -o -P '(month \d+ \d{4}-\d\d|saved SaveDat_\d\d.VXR) [0-9a-f]{16}$' "$1" | sed 's/SaveDat_0[23]/SaveDat_last/'; }
    { lines "$tmp/first.log" | grep '^month'; lines "$tmp/second.log"; } >"$tmp/resumed"
    lines "$tmp/straight.log" >"$tmp/whole"
    [ "$(grep -c '^month' "$tmp/whole")" -eq 3 ] || { cat "$tmp/whole"; fail "not three months played straight"; }
    cmp -s "$tmp/resumed" "$tmp/whole" || { diff "$tmp/resumed" "$tmp/whole"; fail "the loaded game went on otherwise than the straight one"; }
    # The two saves differ at most in the play time (4 bytes in the header, 4 in the body) and the byte sum.
    a=$(saves a)/SaveDat_02.VXR
    b=$(saves b)/SaveDat_03.VXR
    [ "$(stat -c %s "$a")" -eq "$(stat -c %s "$b")" ] || fail "the saves differ in length"
    differing=$(cmp -l "$a" "$b" | wc -l)
    [ "$differing" -le 12 ] || fail "the saves differ in $differing bytes"

    # Refusals: the reason on the error output and in the log, status 1.
    refused() {  # refused <text> <save>
        play a refused --load "$2" --months 1
        [ $rc -eq 1 ] || { cat "$tmp/refused.out"; fail "status $rc for the save $2"; }
        grep -qF -- "$1" "$tmp/refused.out" || { cat "$tmp/refused.out"; fail "no \"$1\" for the save $2"; }
        grep -qF -- "$1" "$tmp/refused.log" || { cat "$tmp/refused.log"; fail "the log does not say \"$1\" for $2"; }
        grep -q -P 'month \d+ \d{4}-\d\d [0-9a-f]{16}$' "$tmp/refused.log" && fail "a month was played after the refused save $2"
    }
    refused "no such save" 7
    cp "$(saves a)/SaveDat_01.VXR" "$(saves a)/SaveDat_05.VXR"
    byte=$(od -An -tu1 -j 1000 -N 1 "$(saves a)/SaveDat_05.VXR" | tr -d ' ')
    printf "\\$(printf %03o $((255 - byte)))" | dd of="$(saves a)/SaveDat_05.VXR" bs=1 seek=1000 conv=notrunc 2>/dev/null
    refused "the save is damaged" SaveDat_05.VXR
    for name in ../SaveDat_01.VXR /etc/passwd sub/SaveDat_01.VXR ..; do
        play a bad --load "$name" --months 1
        [ $rc -eq 2 ] || fail "status $rc for the name $name"
        grep -qF "not a file name inside the save folder" "$tmp/bad.out" || { cat "$tmp/bad.out"; fail "no reason for $name"; }
    done
    play a both --spectate --load 1
    [ $rc -eq 2 ] || fail "status $rc for --spectate with --load"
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
