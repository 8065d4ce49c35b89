#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the unit
# tests under ASan+UBSan, the headless game run, the fuzzers briefly, and a
# build of the benchmarks.
set -euo pipefail
cd "$(dirname "$0")"

# One closing line over both CTest runs (unit tests and fuzzers).
summary() {
  local passed=0 failed=0 log line total bad
  for log in build/asan/ctest.log build/fuzz/run.log; do
    [ -f "$log" ] || continue
    line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1) || continue
    bad=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
    total=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")
    passed=$((passed + total - bad))
    failed=$((failed + bad))
  done
  echo "Tests: $passed passed, $failed failed"
}

rm -f build/asan/ctest.log build/fuzz/run.log
scripts/setup.sh
jobs=$(nproc)

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVH_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" >/dev/null
cmake --build build/asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
ctest --test-dir build/asan --output-on-failure -j "$jobs" 2>&1 | tee build/asan/ctest.log

fuzz_pid=""
fuzzers=$(ls fuzz/*.cpp 2>/dev/null | wc -l)
if [ "$fuzzers" -gt 0 ]; then
  cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVH_FUZZ=ON -DVH_TESTS=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" >/dev/null
  cmake --build build/fuzz -j "$jobs"
  # The fuzzers run for a fixed time each, one core apiece, while the release
  # build takes the other cores.
  fuzz_jobs=$((fuzzers < jobs ? fuzzers : jobs))
  ctest --test-dir build/fuzz --output-on-failure -j "$fuzz_jobs" >build/fuzz/run.log 2>&1 &
  fuzz_pid=$!
  trap 'kill "$fuzz_pid" 2>/dev/null || true' EXIT
fi

release_jobs=$jobs
if [ -n "$fuzz_pid" ]; then release_jobs=$((jobs > fuzz_jobs ? jobs - fuzz_jobs : 1)); fi
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVH_TESTS=OFF -DVH_BENCH=ON >/dev/null
cmake --build build/release -j "$release_jobs"

if [ -n "$fuzz_pid" ]; then
  status=0
  wait "$fuzz_pid" || status=$?
  trap - EXIT
  cat build/fuzz/run.log
  summary
  exit "$status"
fi
summary
