#!/bin/bash
# A play-by-e-mail game played at the screen to its end, handed over by turn
# files between runs of hand_pbem, side 0 and side 1 in turn, each a process
# of its own (CTest by_hand_pbem), in a base folder of its own (see
# base_folder.sh). Side 0 sets the game up; side 1 loads it and deploys; then
# each part loads the last turn file, types its password (the first part the
# other side's first), watches the other side's phase in the replay, plays
# its own and writes the next turn file, until the battle's last phase ends
# and its result's finish icon is taken; the last part sends a final file only
# when its side won.
# Some replay must show a step of the other side in the watcher's sight and
# a shot in flight.
#   hand_pbem.sh PROGRAM REPOSITORY [CAPTURE_PATTERN_WITH_%s]
set -u
program=$1
repo=$2
capture=${3:-}
source "$(dirname "$0")/base_folder.sh"
make_base "$repo" vh_hand_pbem
turns=$base/data/save/pbemsave

fail() {
  echo "hand_pbem: $*" >&2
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
    "$program" --headless --frames 8000 --script "$base/$name.script") >"$base/$name.log" 2>&1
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
run p2 play pbemsave/save1.sav
turn 2 8
n=2
wrong=VH_PBEM_WRONG=1
until grep -q "battle over" "$base/p$n.log"; do
  [ $n -lt 40 ] || fail "no end of the battle in $n turn files"
  next=$((n + 1))
  run p$next play pbemsave/save$n.sav VH_PBEM_CAPTURE="$capture" $wrong
  wrong=
  same p$n p$next
  grep -q "battle over" "$base/p$next.log" || turn $next 8
  n=$next
done
for side in 0 1; do
  grep -l "local side $side" "$base"/p*.log | xargs grep -q "replay over" ||
    fail "side $side never watched the other side's phase in the replay"
done
grep -q "replayed move in sight" "$base"/p*.log || fail "no replay showed a move in sight"
grep -q "replayed shot" "$base"/p*.log || fail "no replay showed a shot"
# The side that ends the last phase sends a final file only when it won (grade 1 to 3).
grade=$(sed -n 's/.*battle over, grade \([0-9]*\).*/\1/p' "$base/p$n.log")
if [ "$grade" -le 3 ]; then
  # The other side opens the final file and sees the result.
  turn $n 8
  run final play pbemsave/save$n.sav
  grep -q "battle over" "$base/final.log" || fail "the final file shows no finished battle"
elif [ -e "$turns/save$n.sav" ]; then
  fail "grade $grade for the last phase's side, and still a final file save$n.sav"
fi
echo "hand_pbem: $n parts, the battle played to its end, grade $grade for the last phase's side"
if [ "$grade" -le 3 ]; then echo "hand_pbem: the final file save$n.sav, opened by the other side"; fi
