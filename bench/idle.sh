#!/usr/bin/env bash
# The idle cost of a windowed run: the program runs in a window on Xvfb at
# 1920 x 1080; after a 3 s settle its CPU time is taken over 15 s. Prints the
# CPU as a % of one core and the resident memory in MB.
#
#   bench/idle.sh [PROGRAM [ARGS...]]     default: build/release/vornhale
#
# e.g. a still battle screen:
#   bench/idle.sh build/release/map_view_demo --script tests/programs/map_view_demo.script
# Needs Xvfb (Debian's xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
settle=${SETTLE:-3}
span=${SPAN:-15}
program=${1:-build/release/vornhale}
[ $# -gt 0 ] && shift
command -v Xvfb >/dev/null || { echo "idle.sh: needs Xvfb (apt-get install xvfb)" >&2; exit 1; }
[ -x "$program" ] || { echo "idle.sh: no program $program (build it first)" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid="" game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "idle.sh: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }

env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=":$(cat "$work/display")" \
  SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$program" "$@" >"$work/out.log" 2>&1 &
game_pid=$!

cpu_ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
sleep "$settle"
kill -0 "$game_pid" 2>/dev/null || { echo "idle.sh: $program ended early" >&2; cat "$work/out.log" >&2; exit 1; }
start=$(cpu_ticks)
sleep "$span"
end=$(cpu_ticks)
rss_kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$game_pid/status")
threads=$(awk '/^Threads:/ {print $2}' "/proc/$game_pid/status")
hz=$(getconf CLK_TCK)

# Closed as a user would (SIGTERM ends it as closing the window does).
kill -TERM "$game_pid"
status=0
wait "$game_pid" || status=$?
game_pid=""

awk -v t=$((end - start)) -v hz="$hz" -v s="$span" -v rss="$rss_kb" -v th="$threads" -v p="$program" \
  'BEGIN { printf "%s: CPU %.1f %% of a core, resident %.1f MB, %d threads\n", p, 100 * t / hz / s, rss / 1024, th }'
[ "$status" -eq 0 ] || { echo "idle.sh: exit status $status on SIGTERM" >&2; cat "$work/out.log" >&2; exit 1; }
