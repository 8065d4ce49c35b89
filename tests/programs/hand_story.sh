#!/bin/bash
# The story played at the screen across a save and a restart (CTest
# by_hand_story): one run of hand_story from the title saves operation 1 in
# side 0's phase 5 and ends; a second process loads that save from the title
# and plays on through operation 1's end to operation 2's battle. The battle
# as loaded must be the battle as saved. Everything happens in a base folder
# of its own (see base_folder.sh).
#   hand_story.sh PROGRAM REPOSITORY
set -u
program=$1
repo=$2
source "$(dirname "$0")/base_folder.sh"
make_base "$repo" vh_story

fail() {
  echo "hand_story: $*" >&2
  exit 1
}

# run NAME FLAG... : one process; the script answers its one file dialog.
run() {
  local name=$1
  shift
  printf '0 dialog hand_story.sav\n' >"$base/$name.script"
  (cd "$base" && env VH_DIGEST_OUT="$base/saved.digest" VH_DIGEST_IN="$base/loaded.digest" \
    "$program" "$@" --headless --script "$base/$name.script") >"$base/$name.log" 2>&1
  local status=$?
  sed "s/^/$name: /" "$base/$name.log"
  [ $status = 0 ] || fail "part $name failed"
}

run save --save-at 5 --frames 15000
[ -s "$base/data/save/hand_story.sav" ] || fail "the save icon wrote no data/save/hand_story.sav"
run load --load --frames 25000
[ -s "$base/saved.digest" ] && [ -s "$base/loaded.digest" ] || fail "a state digest is missing"
diff "$base/saved.digest" "$base/loaded.digest" >&2 || fail "the battle as loaded differs from the battle as saved"
echo "hand_story: saved in phase 5, loaded in a new process and played on to operation 2"
