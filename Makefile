# Brindle's front door. `make test` and `make run` work on a fresh Debian 12 machine:
# each installs what is missing, configures, builds and goes on.

BUILD_TEST    ?= build/test
BUILD_RELEASE ?= build/release
BUILD_BENCH   ?= build/bench
JOBS          ?= $(shell nproc)
GENERATOR     := -G Ninja

# The headless search that `make run` shows until the window exists: the whole search run on
# the demo account, as the window's SEARCH button will run it.
RUN_TERMS     ?= robotics garden "Proj-budget"
RUN_DELIMITER ?= -
# The demo account's password (the user is "demo"); the demo notes are sample data only.
DEMO_PASSWORD ?= demo

.PHONY: deps test run demo build release bench format clean

deps:
	scripts/install-deps

# Debug build with AddressSanitizer and UndefinedBehaviorSanitizer, warnings as errors.
test: deps
	cmake -S . -B $(BUILD_TEST) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug \
	    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DBRINDLE_SANITIZE=ON -DBRINDLE_WERROR=ON
	cmake --build $(BUILD_TEST) -j $(JOBS)
	ctest --test-dir $(BUILD_TEST) --output-on-failure -j $(JOBS)

release: deps
	cmake -S . -B $(BUILD_RELEASE) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DBRINDLE_TESTS=OFF
	cmake --build $(BUILD_RELEASE) -j $(JOBS)

build: release

# The demo notes in the local notes client, under the account "demo".
demo: release
	DEMO_PASSWORD="$(DEMO_PASSWORD)" scripts/prepare-demo $(BUILD_RELEASE)

run: demo
	printf '%s\n' "$(DEMO_PASSWORD)" | $(BUILD_RELEASE)/src/app/brindle search --user demo --password-stdin \
	    --delimiter "$(RUN_DELIMITER)" $(RUN_TERMS)

# Benchmarks: Google Benchmark executables, then the whole-process comparison with fzf.
bench: deps
	cmake -S . -B $(BUILD_BENCH) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DBRINDLE_TESTS=OFF -DBRINDLE_BENCHMARKS=ON
	cmake --build $(BUILD_BENCH) -j $(JOBS)
	$(BUILD_BENCH)/bench/scoring/bench_soft_score
	$(BUILD_BENCH)/bench/tagcloud/bench_sphere_points
	QT_QPA_PLATFORM=offscreen $(BUILD_BENCH)/bench/tagcloud/bench_cloud_frame
	$(BUILD_BENCH)/bench/notes/bench_notes
	bench/notes/import-bench.sh $(BUILD_BENCH) 200
	bench/compare-fzf.sh $(BUILD_BENCH)/src/app/brindle

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
