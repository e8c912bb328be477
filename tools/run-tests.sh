#!/usr/bin/env bash
# Every test: the suite, the platform layer's tests under Valgrind's memcheck, the suite again
# under AddressSanitizer and UndefinedBehaviorSanitizer, then each fuzz target for a bounded time.
# Window and GL tests run on a virtual X display.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
jobs=$(nproc)
fuzz_seconds=${TESK_FUZZ_SECONDS:-20}

run_display() {
  if [ -n "${DISPLAY:-}" ] && [ -z "${CI:-}" ] && [ -z "${TESK_XVFB:-}" ]; then "$@"; else
    xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"; fi
}

# suite DIR TIMEOUT CMAKE-ARGS...: build into DIR and run every test, each bounded to TIMEOUT s.
suite() {
  local dir=$1 timeout=$2; shift 2
  cmake -S . -B "$dir" -G Ninja "$@" > /dev/null
  cmake --build "$dir" -j "$jobs"
  local log="$top/$dir/ctest-output.log"
  if (cd "$dir" && SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 run_display \
        ctest -j "$jobs" --output-on-failure --timeout "$timeout" --output-log "$log"); then
    return 0
  fi
  # LeakSanitizer's own tracer has been seen to crash at the exit of an OpenGL test on a busy
  # machine, after the test passed ("LeakSanitizer has encountered a fatal error"): that is no
  # verdict on the test, so the failed tests run once more; anything that fails again fails.
  grep -q "LeakSanitizer has encountered a fatal error" "$log" || return 1
  echo "== the leak check's tracer crashed: the failed tests once more"
  (cd "$dir" && SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 run_display \
     ctest --rerun-failed --output-on-failure --timeout "$timeout")
}

echo "== suite (release)"
suite build/release 300 -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The benchmark program, every case once at its smallest (figures are not checked, only that
# each case still runs).
echo "== benchmarks (each case once)"
bash bench/run.sh --smoke

# The platform layer's tests once more under Valgrind's memcheck, which sees a read of memory
# nobody wrote (the sanitizers do not): an error with our code on its stack, or in memory our
# code made, fails; what stays inside the libraries is listed in tests/valgrind.supp. The two
# timed tests of the game's own exit stay with the release suite: the game runs there as a child
# outside memcheck, and their bounds mean nothing beside a parent under it.
echo "== platform tests under memcheck"
SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=0 run_display \
  python3 tools/memcheck.py build/release/test_platform --jobs "$jobs" --suppressions tests/valgrind.supp \
  --exclude ExitSignals.EndTheProgramThroughItsExitRoad --exclude ExitSignals.LostDisplayEndsTheProgram

# Leak detection in the sanitizer suite: a leak of our own code fails its test. Leaks inside
# third-party libraries (fontconfig, the D-Bus library SDL uses) are named in tests/lsan.supp.
sanitize_asan=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS="suppressions=$top/tests/lsan.supp:print_suppressions=0"
# Mesa's software renderer draws on the calling thread here: LeakSanitizer stops every thread to
# scan them, and its tracer has been seen to crash while the renderer's worker threads ran.
export LP_NUM_THREADS=0
# Mesa's shader disk cache runs a queue thread of its own (the one other thread of a GL test's
# process); the tracer has been seen to crash at exit beside it too, so the cache is off here.
export MESA_SHADER_CACHE_DISABLE=true

echo "== suite (address and undefined-behaviour sanitizers)"
# The sanitizers make the long replays several times slower than in the release suite: a
# wider bound, so that a slower machine does not count them as hung.
ASAN_OPTIONS=$sanitize_asan UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  suite build/sanitize 600 -DCMAKE_BUILD_TYPE=Debug -DTESK_SANITIZE=ON

echo "== fuzz targets (${fuzz_seconds} s each)"
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESK_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ > /dev/null
cmake --build build/fuzz -j "$jobs"
shopt -s nullglob
targets=(); for f in build/fuzz/fuzz_*; do [ -f "$f" ] && [ -x "$f" ] && targets+=("$f"); done
pass=0; fail=0
pids=()
for t in "${targets[@]}"; do
  name=$(basename "$t")
  corpus=build/fuzz/corpus/$name; mkdir -p "$corpus"
  seeds=tests/fuzz/seeds/$name
  extra=(); [ -d "$seeds" ] && extra=("$seeds")
  ( cd "$top" && ASAN_OPTIONS=detect_leaks=0 "$t" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 \
      -artifact_prefix=build/fuzz/"$name"- "$corpus" "${extra[@]}" > build/fuzz/"$name".log 2>&1 ) &
  pids+=("$!:$name")
done
for entry in "${pids[@]}"; do
  pid=${entry%%:*}; name=${entry#*:}
  if wait "$pid"; then pass=$((pass+1)); echo "fuzz $name: no finding"
  else fail=$((fail+1)); echo "fuzz $name: FINDING"; tail -n 40 build/fuzz/"$name".log; fi
done
echo "fuzz: $pass passed, $fail failed"
[ "$fail" -eq 0 ]
