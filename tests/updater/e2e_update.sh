#!/usr/bin/env bash
# End to end through the built programs: register an install folder, make a
# trusted key, build an update program from two folders and run it headless.
# Usage: e2e_update.sh BUILD_ROOT
set -euo pipefail
BIN=$(cd "$1" && pwd)
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
export VEXOR_CONFIG=$T/config VEXOR_STATE=$T/state XDG_RUNTIME_DIR=$T/run TMPDIR=$T/tmp
mkdir -p "$T/config" "$T/state" "$T/run" "$T/tmp" "$T/old/data" "$T/new/data/added"
fail() { echo "FAIL: $*" >&2; exit 1; }

# The stand-in game writes its arguments, one per line, to a file.
game() {
  printf '#!/bin/sh\n# game version %s\nfor a in "$@"; do printf "%%s\\n" "$a"; done > "%s/argv.txt"\n' "$1" "$T" > "$2"
  chmod 755 "$2"
}
game 1 "$T/old/vexorqz"
game 2 "$T/new/vexorqz"
head -c 200000 /dev/zero | tr '\0' 'a' > "$T/old/data/big.bin"
{ head -c 100000 /dev/zero | tr '\0' 'a'; printf 'CHANGED'; head -c 99993 /dev/zero | tr '\0' 'a'; } > "$T/new/data/big.bin"
echo "same" > "$T/old/data/same.txt"; cp "$T/old/data/same.txt" "$T/new/data/same.txt"
echo "removed" > "$T/old/data/removed.txt"
echo "new file" > "$T/new/data/added/new.txt"
# A Japanese folder name travels in Shift-JIS and comes back as the same UTF-8 name.
mkdir -p "$T/new/セーブ/表"; echo "save" > "$T/new/セーブ/表/x.txt"
cp -a "$T/old" "$T/game"

"$BIN/vexor-mkupdate" register "$T/game" --version 1 > /dev/null
"$BIN/vexor-mkupdate" keygen "$T/key" --trust > /dev/null
[ "$(stat -c %a "$T/key")" = 600 ] || fail "the private key is not 0600"
# The private key has 0600 from its creation on, whatever the umask: a keygen
# stopped while writing (a file size limit of 0) leaves nothing others may read.
mkdir -p "$T/keys"
( umask 000; "$BIN/vexor-mkupdate" keygen "$T/keys/open" > /dev/null ) || fail "keygen under umask 000"
[ "$(stat -c %a "$T/keys/open")" = 600 ] || fail "the private key is $(stat -c %a "$T/keys/open") under umask 000"
( umask 000; ulimit -f 0; "$BIN/vexor-mkupdate" keygen "$T/keys/stopped"; true ) > /dev/null 2>&1 || true
for k in "$T/keys"/stopped*; do
  [ -e "$k" ] || continue
  case "$k" in *.pub) continue ;; esac
  [ $(( 0$(stat -c %a "$k") & 077 )) = 0 ] || fail "a stopped keygen left $k with mode $(stat -c %a "$k")"
done
# A name Shift-JIS cannot hold is refused by the build.
mkdir -p "$T/odd"; echo x > "$T/odd/smile🙂.txt"
set +e
"$BIN/vexor-mkupdate" build --old "$T/old" --new "$T/odd" --from 1 --to 2 --out "$T/odd.bin" > /dev/null 2> "$T/odd.err"
rc=$?
set -e
[ $rc = 1 ] && grep -q "Shift-JIS" "$T/odd.err" && [ ! -e "$T/odd.bin" ] || fail "an unconvertible name was not refused"
mkdir -p "$T/upd"
"$BIN/vexor-mkupdate" build --old "$T/old" --new "$T/new" --from 1 --to 2 --out "$T/upd/update.bin" --sign "$T/key" \
  --completion "done" > /dev/null
[ -x "$T/upd/update.bin" ] || fail "no update program"

# A copy with one flipped archive byte stops with 108 and changes nothing.
cp "$T/upd/update.bin" "$T/upd/damaged.bin"
SIZE=$(stat -c %s "$BIN/renovix")
printf '\xff' | dd of="$T/upd/damaged.bin" bs=1 seek=$((SIZE + 40)) conv=notrunc status=none
set +e
"$T/upd/damaged.bin" --headless --answer=yes > "$T/damaged.out" 2> "$T/damaged.err"
rc=$?
set -e
[ $rc = 3 ] || fail "damaged package: exit status $rc"
grep -q "(108:" "$T/damaged.err" || fail "damaged package: no code 108 in $(cat "$T/damaged.err")"
diff -r "$T/old" "$T/game" > /dev/null || fail "damaged package changed the install folder"
[ ! -e "$T/upd/damaged.bin" ] || fail "the damaged update program was not removed after the extraction error"

# The real run.
"$T/upd/update.bin" --headless --answer=yes -a 'x "two words" $(touch pwned) ;' > "$T/run.out" 2> "$T/run.err" \
  || fail "update failed: $(cat "$T/run.err")"
diff -r "$T/new" "$T/game" || fail "the install folder is not the new one"
grep -q '^2=dword:2$' "$T/config/registry/Software/Marbledun/VexorQZ/PL.txt" || fail "version not written"
[ ! -e "$T/upd/update.bin" ] || fail "the update program is still there"
[ -z "$(ls "$T/tmp" | grep renovix- || true)" ] || fail "a work folder is left"
for i in $(seq 1 100); do [ -s "$T/argv.txt" ] && break; sleep 0.05; done
[ "$(cat "$T/argv.txt")" = "$(printf 'x\ntwo words\n$(touch\npwned)\n;')" ] || fail "game argv: $(cat "$T/argv.txt")"
[ ! -e pwned ] && [ ! -e "$T/game/pwned" ] || fail "an argument was run by a shell"
LOG="$T/state/Renovix.log"
for step in "extract:" "signature verified" "renewal: done" "restarted"; do
  grep -q "$step" "$LOG" || fail "the log does not name \"$step\""
done

# An unsigned build runs only with --allow-unsigned.
cp -a "$T/new" "$T/new2"; echo "three" > "$T/new2/data/three.txt"
"$BIN/vexor-mkupdate" build --old "$T/new" --new "$T/new2" --from 2 --to 3 --out "$T/upd/unsigned.bin" > /dev/null
cp "$T/upd/unsigned.bin" "$T/upd/unsigned2.bin"
set +e
"$T/upd/unsigned.bin" --headless > /dev/null 2> "$T/unsigned.err"
rc=$?
set -e
[ $rc = 3 ] && grep -q "(108:" "$T/unsigned.err" || fail "unsigned package accepted without the option"
rm -f "$T/argv.txt"
"$T/upd/unsigned2.bin" --headless --allow-unsigned > /dev/null 2>&1 || fail "unsigned package refused with the option"
[ "$(cat "$T/game/data/three.txt")" = three ] || fail "the unsigned update was not applied"
# A bare renovix (no package appended) refuses to run and is never deleted.
cp "$BIN/renovix" "$T/bare"
set +e
"$T/bare" --headless > /dev/null 2> "$T/bare.err"
rc=$?
set -e
[ $rc = 3 ] && grep -q "(103:" "$T/bare.err" || fail "bare renovix: exit status $rc"
[ -e "$T/bare" ] || fail "a bare renovix deleted itself"
# A bad command line: exit status 2, nothing touched.
set +e
"$T/bare" -w > /dev/null 2>&1
rc=$?
set -e
[ $rc = 2 ] || fail "bad command line: exit status $rc"
echo "end-to-end update: ok"
