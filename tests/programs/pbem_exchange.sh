#!/bin/bash
# A play-by-e-mail game handed over by turn files between four runs of the
# game, side 0 and side 1 in turn, each a process of its own (CTest
# headless_pbem_exchange). Everything happens in a base folder of its own:
# data/ holds links to the repository's data folders and a real, empty
# data/save/pbemsave, so no run writes into the repository.
#   pbem_exchange.sh PROGRAM REPOSITORY [CAPTURE_PATTERN_WITH_%s]
set -u
program=$1
repo=$2
capture=${3:-}
source "$(dirname "$0")/base_folder.sh"
make_base "$repo" vh_pbem
turns=$base/data/save/pbemsave

fail() {
  echo "pbem_exchange: $*" >&2
  exit 1
}

# The kind a file starts with (a little-endian int32).
kind() {
  od -An -t d4 -N 4 "$1" | tr -d ' '
}

# run NAME ROLE DIALOG_ANSWER [VARIABLE=VALUE...]: one player's part.
run() {
  local name=$1 role=$2 answer=$3
  shift 3
  printf '0 dialog %s\n' "$answer" >"$base/$name.script"
  (cd "$base" && env VH_PBEM_ROLE="$role" VH_PBEM_DIGEST_IN="$base/$name.in" \
    VH_PBEM_DIGEST_OUT="$base/$name.out" "$@" \
    "$program" --headless --frames 4000 --script "$base/$name.script") >"$base/$name.log" 2>&1
  local status=$?
  sed "s/^/$name: /" "$base/$name.log"
  [ $status = 0 ] || fail "part $name failed"
}

# turn N KIND: save<N>.sav is there and of that kind.
turn() {
  [ -f "$turns/save$1.sav" ] || fail "no save$1.sav"
  [ "$(kind "$turns/save$1.sav")" = "$2" ] || fail "save$1.sav is not of kind $2"
}

# same SENT RECEIVED: the battle after the load is the one sent.
same() {
  [ -s "$base/$1.out" ] && [ -s "$base/$2.in" ] || fail "a state digest of $1 or $2 is missing"
  diff "$base/$1.out" "$base/$2.in" >&2 || fail "$2's battle after the load differs from $1's as sent"
}

run a1 setup hills.sce
turn 1 7
run b1 deploy pbemsave/save1.sav
turn 2 8
# Side 0 finishes its deployment and plays phase 1, a wrong password first;
# then a phase a file, each side watching the other's first, until a side
# has fired after a replayed move came into the watcher's sight; the other
# side watches that last phase and stops.
run p1 play pbemsave/save2.sav VH_PBEM_WRONG=1
same b1 p1
turn 3 8
phase=1
until grep -q "books fire" "$base/p$phase.log" && grep -q "move in sight" "$base"/p*.log; do
  [ $phase -lt 8 ] || fail "no replayed move in sight and no fire in $phase phases"
  next=$((phase + 1))
  run p$next play pbemsave/save$((phase + 2)).sav VH_PBEM_WATCH=1 VH_PBEM_WRONG=1 \
    VH_PBEM_CAPTURE="$capture"
  same p$phase p$next
  turn $((next + 2)) 8
  phase=$next
done
run last watch pbemsave/save$((phase + 2)).sav VH_PBEM_WATCH=1 VH_PBEM_CAPTURE="$capture"
same p$phase last
grep -q "replayed shot" "$base/last.log" || fail "p$phase fired, the replay showed no shot"
echo "pbem_exchange: $phase phases by turn files, the same battle on both sides after each load"
