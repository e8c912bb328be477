# make run: install what is missing, build, start the game.  make test: every test.
# make bench: the benchmarks (table and build/bench/results.json).
.PHONY: run test bench build deps clean
JOBS := $(shell nproc)

deps:
	@bash tools/install-deps.sh

build: deps
	@cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
	@cmake --build build/release -j $(JOBS) --target tesk make_data
	@mkdir -p play
	@install -m 755 build/release/tesk play/tesk

run: build
	@bash tools/ensure-data.sh
	@cd play && ./tesk

test: deps
	@bash tools/run-tests.sh

bench: deps
	@JOBS=$(JOBS) bash bench/run.sh

clean:
	rm -rf build
