#!/usr/bin/env bash
# Runs the vexorqz program the way a player would, in temporary folders.
#   app_test.sh <vexorqz> second-instance   two at once: the second stops with ERROR 1003
#   app_test.sh <vexorqz> log-format        a few frames; the log has the program's format
#   app_test.sh <vexorqz> xvfb              a real window under Xvfb (skipped without xvfb-run)
#   app_test.sh <vexorqz> screenshot        the title screen drawn from the sample data
#   app_test.sh <vexorqz> bad-options       --data without a folder gives the usage text and status 2
#   app_test.sh <vexorqz> small-screen      a too small screen: ERROR 4000 in the log and on standard error
#   app_test.sh <vexorqz> no-balance-file   the sample data without its balance file: ERROR 4007
#   app_test.sh <vexorqz> headless-libraries  a headless run loads neither SDL nor a window-system library
#   app_test.sh <vexorqz> spectate          a headless game of computer forces: one month line a month, the same twice
# A third argument names the sample data set, copied into the program folder.
set -u
exe=$1
mode=$2
sample=${3:-}
. "$(dirname "$0")/../sample_data_copy.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/data" "$tmp/docs" "$tmp/config" "$tmp/state" "$tmp/run"
if [ -n "$sample" ]; then
    [ -d "$sample" ] || { echo "FAIL: no sample data at $sample"; exit 1; }
    copy_sample_data "$sample" "$tmp/data" || { echo "FAIL: could not copy the sample data"; exit 1; }
    # A log a run on the build's own sample folder left there is not this run's.
    rm -f "$tmp/data/Vexor.log"
fi
export VEXOR_DOCUMENTS=$tmp/docs VEXOR_CONFIG=$tmp/config VEXOR_STATE=$tmp/state XDG_RUNTIME_DIR=$tmp/run
log=$tmp/state/Vexor.log

fail() { echo "FAIL: $*"; [ -f "$log" ] && { echo "--- log"; cat "$log"; }; exit 1; }

check_log_format() {
    [ -f "$log" ] || fail "no log in the state folder"
    [ ! -e "$tmp/data/Vexor.log" ] || fail "a log in the data folder"
    [ "$(head -n 1 "$log")" = "Opend" ] || fail "the log does not start with Opend"
    [ "$(tail -n 1 "$log")" = "Close" ] || fail "the log does not end with Close"
    local middle
    middle=$(sed '1d;$d' "$log")
    [ -n "$middle" ] || fail "no entries between Opend and Close"
    if printf '%s\n' "$middle" | grep -v -P '^\d\d/\d\d \d\d:\d\d:\d\d\t' >/dev/null; then
        fail "an entry without the time prefix"
    fi
    grep -q -P '\tDisplay 0 ' "$log" || fail "no machine description"
}

case $mode in
second-instance)
    "$exe" --headless --data "$tmp/data" --frames 100000 >"$tmp/first.out" 2>&1 &
    first=$!
    for _ in $(seq 1 200); do
        grep -q 'Mode ' "$log" 2>/dev/null && break
        sleep 0.05
    done
    grep -q 'Mode ' "$log" 2>/dev/null || { kill $first; fail "the first instance did not start"; }
    "$exe" --headless --data "$tmp/data" --frames 5 >"$tmp/second.out" 2>&1
    rc=$?
    kill -TERM $first
    wait $first
    rc1=$?
    [ $rc -ne 0 ] || fail "the second instance exited with 0"
    grep -q 'VEXOR ERROR: ERROR 1003' "$tmp/second.out" || { cat "$tmp/second.out"; fail "no ERROR 1003"; }
    [ $rc1 -eq 0 ] || { cat "$tmp/first.out"; fail "the first instance did not end cleanly on SIGTERM ($rc1)"; }
    check_log_format
    ;;
log-format)
    "$exe" --headless --data "$tmp/data" --frames 5 || fail "exit status $?"
    check_log_format
    grep -q -P '\tVideo headless$' "$log" || fail "not headless"
    for d in SAVEDATAQZ EDITQZ EXCHANGEQZ/PERSON EXCHANGEQZ/ITEM PARTS SCENARIOQZ; do
        [ -d "$tmp/docs/Marbledun/Vexor/$d" ] || fail "user folder $d missing"
    done
    ;;
xvfb)
    command -v xvfb-run >/dev/null || { echo "xvfb-run not installed"; exit 77; }
    # The desktop libraries SDL loads at run time (X11, D-Bus) keep a few blocks
    # until exit and are unloaded before the leak check, so their blocks cannot be
    # told apart by a suppression. The headless runs and the unit tests check our
    # own code for leaks; this run checks the real window.
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
    env -u VEXOR_HEADLESS -u SDL_VIDEODRIVER xvfb-run -a -s "-screen 0 1280x1024x24" \
        "$exe" --data "$tmp/data" --frames 30 || fail "exit status $?"
    check_log_format
    grep -q -P '\tVideo sdl$' "$log" || fail "no real window (not the SDL video system)"
    ;;
no-balance-file)
    # Without the balance file the game cannot start: the error path names the
    # file and the folder, the program stops with status 1 before any scenario.
    rm -f "$tmp/data/QZ/AdjustParam/AdjustParam.dat"
    "$exe" --headless --data "$tmp/data" --frames 5 >"$tmp/out" 2>&1
    rc=$?
    [ $rc -eq 1 ] || { cat "$tmp/out"; fail "exit status $rc, not 1"; }
    grep -q 'VEXOR ERROR: ERROR 4007' "$tmp/out" || { cat "$tmp/out"; fail "no ERROR 4007"; }
    grep -q 'AdjustParam.dat' "$tmp/out" || { cat "$tmp/out"; fail "the error does not name the file"; }
    grep -qF "$tmp/data" "$tmp/out" || { cat "$tmp/out"; fail "the error does not name the folder"; }
    grep -qF "$tmp/data" "$log" || fail "the log does not name the folder"
    grep -q 'ERROR 4007' "$log" || fail "the log has no ERROR 4007"
    check_log_format
    ;;
screenshot)
    "$exe" --headless --data "$tmp/data" --frames 10 --screenshot "$tmp/title.png" || fail "exit status $?"
    check_log_format
    [ "$(head -c 4 "$tmp/title.png" | od -An -tx1 | tr -d ' ')" = "89504e47" ] || fail "no PNG written"
    # A drawn title is far from one flat colour: the compressed picture is not tiny.
    [ "$(stat -c %s "$tmp/title.png")" -gt 20000 ] || fail "the title screen looks empty"
    ! grep -q 'title screen could not be shown' "$log" || fail "the title screen was not shown"
    ;;
bad-options)
    for args in "--data" "--data=" "--data --headless"; do
        # shellcheck disable=SC2086
        "$exe" --frames 1 $args >"$tmp/out" 2>&1
        rc=$?
        [ $rc -eq 2 ] || { cat "$tmp/out"; fail "\"$args\": exit status $rc, not 2"; }
        grep -q '^usage: vexorqz' "$tmp/out" || { cat "$tmp/out"; fail "\"$args\": no usage text"; }
    done
    [ ! -f "$log" ] && [ ! -f "$tmp/data/Vexor.log" ] || fail "a log was written for a bad command line"
    ;;
spectate)
    # Three months of a computer-forces game, twice from the same seed: the same lines;
    # out-of-range values, --months without --spectate or --load, a save without --months and a
    # seed for a loaded game are refused with the usage text (save names: CampaignCli.program-load).
    for run in 1 2; do
        "$exe" --headless --data "$tmp/data" --spectate --seed 7 --months 3 || fail "run $run: exit status $?"
        check_log_format
        grep -o -P 'month \d+ \d{4}-\d\d [0-9a-f]{16}$' "$log" >"$tmp/months$run"
    done
    [ "$(wc -l <"$tmp/months1")" -eq 3 ] || { cat "$tmp/months1"; fail "not three month lines"; }
    cmp -s "$tmp/months1" "$tmp/months2" || { diff "$tmp/months1" "$tmp/months2"; fail "the same seed gave other lines"; }
    for args in "--spectate --seed 32768" "--spectate --months 0" "--spectate --months 12001" "--months 3" \
        "--spectate --save 1" "--load 1 --seed 3"; do
        # shellcheck disable=SC2086
        "$exe" --headless --data "$tmp/data" $args >"$tmp/out" 2>&1
        rc=$?
        [ $rc -eq 2 ] || { cat "$tmp/out"; fail "\"$args\": exit status $rc, not 2"; }
    done
    ;;
headless-libraries)
    # SDL is opened only when a window or an audio device is asked for; the dynamic
    # loader's own record says which libraries the run mapped.
    LD_DEBUG=libs LD_DEBUG_OUTPUT=$tmp/ld "$exe" --headless --data "$tmp/data" --frames 1 || fail "exit status $?"
    ls "$tmp"/ld.* >/dev/null 2>&1 || { echo "the dynamic loader keeps no record here"; exit 77; }
    grep -q 'calling init: .*libc\.so' "$tmp"/ld.* || fail "the loader's record lists no library at all"
    if grep -h -o -E 'calling init: \S*lib(SDL2|X11|xcb|wayland-client|pulse|asound|dbus-1)[^ ]*' "$tmp"/ld.*; then
        fail "a headless run loaded the libraries above"
    fi
    ;;
small-screen)
    echo "previous run" >"$log"
    VEXOR_HEADLESS_DISPLAY=1000x700 "$exe" --headless --data "$tmp/data" --frames 5 >"$tmp/out" 2>&1
    rc=$?
    [ $rc -eq 1 ] || { cat "$tmp/out"; fail "exit status $rc, not 1"; }
    grep -q -P '\tERROR 4000$' "$log" || fail "ERROR 4000 is not in the log"
    ! grep -q 'previous run' "$log" || fail "the previous run's log was kept"
    grep -q -F "ERROR 4000; the log is $log" "$tmp/out" || { cat "$tmp/out"; fail "standard error does not name the log"; }
    ;;
*)
    echo "unknown mode $mode"
    exit 2
    ;;
esac
echo "ok"
