#!/usr/bin/env bash
# make bench: builds the benchmark program and the placeholder data set, runs every case on a
# virtual X display with Mesa's software renderer, prints the table and writes
# build/bench/results.json.  --smoke: every case once, at most 120 play frames a stage, no file
# written (the step inside make test that keeps the cases running).  Other arguments go to the
# program (--benchmark_filter=GameFrame, --benchmark_repetitions=5 ...).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
build=build/release
smoke=0
args=()
for a in "$@"; do
  if [ "$a" = --smoke ]; then smoke=1; else args+=("$a"); fi
done

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target tesk_bench make_data
mkdir -p build/bench/data
# The data set is written again only when make_data has changed since it last wrote it.
if [ ! -e build/bench/data/.made ] || [ "$build/make_data" -nt build/bench/data/.made ]; then
  rm -f build/bench/data/.made
  "$build"/make_data build/bench/data > /dev/null
  touch build/bench/data/.made
fi
# The engine's loaders read from the executable's folder, as the game does beside its data: the
# data set is linked in beside the benchmark program.
for f in build/bench/data/*; do ln -sfn "$top/$f" "$build/bench/$(basename "$f")"; done

if [ "$smoke" = 1 ]; then
  run=(--benchmark_min_time=0.001 --tesk_max_frames=120)
else
  run=(--benchmark_out=build/bench/results.json --benchmark_out_format=json)
fi
SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 TESK_BENCH_DATA=build/bench/data \
  xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  "$build"/bench/tesk_bench "${run[@]}" ${args[@]+"${args[@]}"}
if [ "$smoke" = 0 ]; then echo "results: build/bench/results.json"; fi
