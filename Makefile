# SPDX-License-Identifier: GPL-3.0-or-later
# Brindle's front door. `make test` and `make run` work on a fresh Debian 12 machine:
# each installs what is missing, configures, builds and goes on.

BUILD_TEST    ?= build/test
BUILD_RELEASE ?= build/release
BUILD_BENCH   ?= build/bench
BUILD_FUZZ    ?= build/fuzz
BUILD_WINDOWS ?= build/windows
BUILD_WINDOWS_GUI ?= build/windows-gui
BUILD_DEB     ?= build/deb
JOBS          ?= $(shell nproc)
GENERATOR     := -G Ninja

# The demo search whose login, terms and delimiter `make run` leaves in the window's edits (and
# shows in the terminal when there is no display).
RUN_TERMS     ?= robotics garden "Proj-budget"
RUN_DELIMITER ?= -
# The demo account's password (the user is "demo"); the demo notes are sample data only.
DEMO_PASSWORD ?= demo

# How long `make fuzz` runs each fuzz target, in seconds.
FUZZ_SECONDS  ?= 60
FUZZ_TARGETS  := $(basename $(notdir $(wildcard fuzz/fuzz_*.cpp)))
# The targets write every input to a file in a scratch folder under this one: in memory, so that
# flushing those files to disk does not set the pace.
FUZZ_TMPDIR   ?= /dev/shm

.PHONY: deps test test-windows test-windows-gui windows run demo build release package deb bench fuzz format clean

deps:
	scripts/install-deps

# Debug build with AddressSanitizer and UndefinedBehaviorSanitizer, warnings as errors.
CONFIGURE_TEST = cmake -S . -B $(BUILD_TEST) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug \
	    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DBRINDLE_SANITIZE=ON -DBRINDLE_WERROR=ON
test: deps
	$(CONFIGURE_TEST)
	cmake --build $(BUILD_TEST) -j $(JOBS)
	ctest --test-dir $(BUILD_TEST) --output-on-failure -j $(JOBS)

# The headless Windows program, cross-built with MinGW-w64 (PCRE2 and utf8proc cross-built once
# into ~/.cache/brindle), and its tests under Wine in a prefix of its own inside the build folder.
# The Windows program's searches (of a tag file; of the COM test server's account, against the
# local notes client) are compared with the Linux programs', built into $(BUILD_TEST).
WINE_ENV = WINEPREFIX=$(abspath $(BUILD_WINDOWS))/wineprefix WINEDEBUG=-all
CONFIGURE_WINDOWS = set -e; prefix=$$(JOBS=$(JOBS) scripts/build-windows-deps); \
	cmake -S . -B $(BUILD_WINDOWS) $(GENERATOR) -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-w64.cmake \
	    -DCMAKE_BUILD_TYPE=Release -DBRINDLE_WERROR=ON -DBRINDLE_WINDOWS_PREFIXES="$$prefix" \
	    -DBRINDLE_LINUX_PROGRAM=$(abspath $(BUILD_TEST))/src/app/brindle
test-windows:
	scripts/install-deps --windows
	$(CONFIGURE_WINDOWS)
	test -f $(BUILD_WINDOWS)/wineprefix/system.reg || { $(WINE_ENV) wineboot -i && $(WINE_ENV) wineserver -w; }
	test -f $(BUILD_TEST)/build.ninja || $(CONFIGURE_TEST)
	cmake --build $(BUILD_TEST) -j $(JOBS) --target brindle brindle-notes
	$(WINE_ENV) cmake --build $(BUILD_WINDOWS) -j $(JOBS)
	# One Wine server and its services for the whole run, up before the tests (tests starting
	# them together could find them half up), and holding none of the tests' output open. A
	# server left by an interrupted run is stopped first.
	$(WINE_ENV) wineserver -k 2>/dev/null || true
	$(WINE_ENV) wineserver -p
	$(WINE_ENV) wine cmd /c exit </dev/null >/dev/null 2>&1
	$(WINE_ENV) ctest --test-dir $(BUILD_WINDOWS) --output-on-failure -j $(JOBS); \
	    status=$$?; $(WINE_ENV) wineserver -k 2>/dev/null; exit $$status

# The whole Windows program, window included: Qt cross-built for Windows once into ~/.cache/brindle
# (scripts/build-qt-windows; most of an hour the first time, so .ci/run does not call this), then
# brindle.exe with Qt linked in, whose window searches the COM test server's account, is
# photographed into docs/screenshots/windows-wine.png and closed, under Wine on a virtual display.
CONFIGURE_WINDOWS_GUI = set -e; prefix=$$(JOBS=$(JOBS) scripts/build-windows-deps); \
	qt=$$(JOBS=$(JOBS) scripts/build-qt-windows); \
	cmake -S . -B $(BUILD_WINDOWS_GUI) $(GENERATOR) -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-w64.cmake \
	    -DCMAKE_BUILD_TYPE=Release -DBRINDLE_WERROR=ON -DBRINDLE_WINDOWS_GUI=ON \
	    -DBRINDLE_WINDOWS_PREFIXES="$$prefix;$$qt" \
	    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
test-windows-gui:
	scripts/install-deps --windows-gui
	$(CONFIGURE_WINDOWS_GUI)
	cmake --build $(BUILD_WINDOWS_GUI) -j $(JOBS) --target brindle brindle_test_notes_server brindle_test_enscript
	WINEPREFIX=$(abspath $(BUILD_WINDOWS_GUI))/wineprefix xvfb-run -a -s "-screen 0 1600x1000x24" \
	    tests/windows/window-under-wine.sh $(BUILD_WINDOWS_GUI)/src/app/brindle.exe docs/screenshots/windows-wine.png \
	    $(BUILD_WINDOWS_GUI)/tests/windows/evernote/BrindleTestNotesServer.dll \
	    $(BUILD_WINDOWS_GUI)/tests/windows/evernote/ENScript.exe

# The whole Windows program, window included, from the same configuration as test-windows-gui
# (so Qt is built first if the cache lacks it), packed for Windows users:
# dist/brindle-<version>-windows-x64.zip (scripts/package-windows says what it holds).
VERSION := $(shell sed -n '/^project/s/.* VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
windows:
	scripts/install-deps --windows
	$(CONFIGURE_WINDOWS_GUI)
	cmake --build $(BUILD_WINDOWS_GUI) -j $(JOBS) --target brindle
	scripts/package-windows $(BUILD_WINDOWS_GUI)/src/app/brindle.exe dist/brindle-$(VERSION)-windows-x64.zip

release: deps
	cmake -S . -B $(BUILD_RELEASE) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DBRINDLE_TESTS=OFF
	cmake --build $(BUILD_RELEASE) -j $(JOBS)

build: release

# The Debian package, from the release build configured for /usr (Debian's layout, and the App
# Paths file in /etc/xdg, where the program reads it): build/release/brindle_<version>-1_<arch>.deb.
# `lintian build/release/brindle_*.deb` reports nothing.
package: deps
	cmake -S . -B $(BUILD_RELEASE) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DBRINDLE_TESTS=OFF \
	    -DCMAKE_INSTALL_PREFIX=/usr
	cmake --build $(BUILD_RELEASE) -j $(JOBS)
	cd $(BUILD_RELEASE) && cpack -G DEB

# The same package as a packager builds it, from the Debian source package: debian/ and the
# tarball of this checkout laid out in $(BUILD_DEB) (scripts/debian-source-tree), then
# dpkg-buildpackage there (a whole build of its own, by debhelper), leaving
# $(BUILD_DEB)/brindle_<version>-1_<arch>.deb and its debug symbols, checked by lintian.
deb: deps
	set -e; tree=$$(scripts/debian-source-tree $(BUILD_DEB)); cd "$$tree"; \
	    DEB_BUILD_OPTIONS="parallel=$(JOBS) $$DEB_BUILD_OPTIONS" dpkg-buildpackage -us -uc -b
	lintian --pedantic --fail-on error,warning $(BUILD_DEB)/brindle_*.changes

# The demo notes in the local notes client, under the account "demo".
demo: release
	DEMO_PASSWORD="$(DEMO_PASSWORD)" scripts/prepare-demo $(BUILD_RELEASE)

run: demo
	DEMO_PASSWORD="$(DEMO_PASSWORD)" scripts/run-demo $(BUILD_RELEASE) "$(RUN_DELIMITER)" $(RUN_TERMS)

# Benchmarks: Google Benchmark executables, then the whole-process comparison with fzf.
bench: deps
	cmake -S . -B $(BUILD_BENCH) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DBRINDLE_TESTS=OFF -DBRINDLE_BENCHMARKS=ON
	cmake --build $(BUILD_BENCH) -j $(JOBS)
	$(BUILD_BENCH)/bench/scoring/bench_soft_score
	$(BUILD_BENCH)/bench/tagcloud/bench_sphere_points
	QT_QPA_PLATFORM=offscreen $(BUILD_BENCH)/bench/tagcloud/bench_cloud_frame
	QT_QPA_PLATFORM=offscreen $(BUILD_BENCH)/bench/tagcloud/bench_viewer_frame
	QT_QPA_PLATFORM=offscreen $(BUILD_BENCH)/bench/window/bench_ranked_list
	QT_QPA_PLATFORM=offscreen $(BUILD_BENCH)/bench/window/bench_search_progress
	$(BUILD_BENCH)/bench/localclient/bench_notes
	bench/localclient/import-bench.sh $(BUILD_BENCH) 200
	bench/compare-fzf.sh $(BUILD_BENCH)/src/app/brindle
	bench/window/window-search.sh $(BUILD_BENCH)
	bench/window/window-live.sh $(BUILD_BENCH) 100000
	bench/window/window-live.sh $(BUILD_BENCH) 1000000
	bench/window/window-cpu.sh $(BUILD_BENCH)

# The fuzz targets, one after the other, with Clang's libFuzzer, ASan and UBSan. Each starts from
# its seeds in fuzz/corpus/ (and its dictionary fuzz/<target>.dict, when it has one) and grows a
# corpus of its own under $(BUILD_FUZZ)/corpus, kept from run to run; an input that breaks a
# target is written to $(BUILD_FUZZ)/artifacts.
fuzz:
	scripts/install-deps --fuzz
	CC=clang CXX=clang++ cmake -S . -B $(BUILD_FUZZ) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DBRINDLE_FUZZ=ON -DBRINDLE_SANITIZE=ON -DBRINDLE_TESTS=OFF
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target brindle_fuzz
	mkdir -p $(BUILD_FUZZ)/artifacts
	set -e; for target in $(FUZZ_TARGETS); do \
	    mkdir -p $(BUILD_FUZZ)/corpus/$$target; \
	    cp fuzz/corpus/$$target/* $(BUILD_FUZZ)/corpus/$$target/; \
	    dict=; if test -f fuzz/$$target.dict; then dict=-dict=fuzz/$$target.dict; fi; \
	    TMPDIR=$(FUZZ_TMPDIR) $(BUILD_FUZZ)/fuzz/$$target -max_total_time=$(FUZZ_SECONDS) -timeout=10 $$dict \
	        -artifact_prefix=$(BUILD_FUZZ)/artifacts/$$target- $(BUILD_FUZZ)/corpus/$$target; \
	done

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build dist
