#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the unit
# tests under ASan+UBSan, the headless game run, the fuzzers briefly, and a
# Release build of the game, the tests and the benchmarks, whose tests run too.
set -euo pipefail
cd "$(dirname "$0")"

# The closing line: the test cases that ran in both builds (each GoogleTest
# case, from the programs' XML reports, and each CTest entry that is not a
# GoogleTest program), then the fuzz targets apart.
summary() {
  local ran=0 failed=0 fuzz_ok=0 fuzz_bad=0 name result counts build gtest_xml
  for build in build/asan build/release; do
    [ -f "$build/ctest.log" ] || continue
    gtest_xml=$build/gtest
    while read -r name result; do
      if [ -f "$gtest_xml/test_$name.xml" ]; then
        # Cases run (not skipped), and those with a failure.
        counts=$(awk '/<testcase / { c = /result="completed"/; r += c; open = c }
                      /<failure/ && open { f++; open = 0 }
                      END { print r + 0, f + 0 }' "$gtest_xml/test_$name.xml")
        ran=$((ran + ${counts% *}))
        failed=$((failed + ${counts#* }))
        # A program that died after its report still failed.
        if [ "$result" != Passed ] && [ "${counts#* }" -eq 0 ]; then failed=$((failed + 1)); fi
      else
        ran=$((ran + 1))
        [ "$result" = Passed ] || failed=$((failed + 1))
      fi
    done < <(ctest_results "$build/ctest.log")
  done
  if [ -f build/fuzz/run.log ]; then
    while read -r name result; do
      if [ "$result" = Passed ]; then fuzz_ok=$((fuzz_ok + 1)); else fuzz_bad=$((fuzz_bad + 1)); fi
    done < <(ctest_results build/fuzz/run.log)
  fi
  echo "Tests: $ran test cases ran, $((ran - failed)) passed, $failed failed;" \
    "fuzz targets: $fuzz_ok passed, $fuzz_bad failed"
}

# "name result" for each CTest entry of a CTest log (result Passed or another word).
ctest_results() {
  sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) [ .*]+(Passed|\*\*\*[A-Za-z]+|[A-Za-z]+).*/\1 \2/p' "$1"
}

rm -rf build/asan/ctest.log build/asan/gtest build/release/ctest.log build/release/gtest \
  build/fuzz/run.log
scripts/setup.sh
jobs=$(nproc)

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVH_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" >/dev/null
cmake --build build/asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
GTEST_OUTPUT="xml:$PWD/build/asan/gtest/" ctest --test-dir build/asan --output-on-failure -j "$jobs" 2>&1 | tee build/asan/ctest.log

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
# The tests are built in Release too: g++ at -O3 warns of things -O1 does not see.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVH_TESTS=ON -DVH_BENCH=ON >/dev/null
cmake --build build/release -j "$release_jobs"
# And run there: a test that holds only under the sanitizer (freed memory held
# back, other timings) fails here. A failure is summed up before the exit.
release_status=0
GTEST_OUTPUT="xml:$PWD/build/release/gtest/" ctest --test-dir build/release \
  --output-on-failure -j "$release_jobs" 2>&1 | tee build/release/ctest.log || release_status=$?

if [ -n "$fuzz_pid" ]; then
  status=0
  wait "$fuzz_pid" || status=$?
  trap - EXIT
  cat build/fuzz/run.log
  summary
  if [ "$status" -eq 0 ]; then status=$release_status; fi
  exit "$status"
fi
summary
exit "$release_status"
