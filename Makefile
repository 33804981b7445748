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

.PHONY: deps test test-windows $(addprefix test-windows-,$(WINDOWS_ARCHES)) test-windows-gui windows run demo build release package deb bench fuzz format clean

deps:
	scripts/install-deps

# Debug build with AddressSanitizer and UndefinedBehaviorSanitizer, warnings as errors.
CONFIGURE_TEST = cmake -S . -B $(BUILD_TEST) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug \
	    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DBRINDLE_SANITIZE=ON -DBRINDLE_WERROR=ON
test: deps
	$(CONFIGURE_TEST)
	cmake --build $(BUILD_TEST) -j $(JOBS)
	ctest --test-dir $(BUILD_TEST) --output-on-failure -j $(JOBS)

# The headless Windows program, cross-built with MinGW-w64 for 64-bit (x64) and 32-bit (x86)
# Windows (PCRE2 and utf8proc cross-built once per bitness into ~/.cache/brindle), and its tests
# under Wine, each bitness in a build folder and Wine prefix of its own. The Windows program's
# searches (of a tag file; of the COM test server's account, against the local notes client) are
# compared with the Linux programs', built into $(BUILD_TEST).
WINDOWS_ARCHES = x64 x86
wine_env = WINEPREFIX=$(abspath $(1))/wineprefix WINEDEBUG=-all
# $(call configure_windows,ARCH,BUILD_FOLDER,OPTIONS): the Windows build of that bitness; the
# libraries it links are built first when the cache lacks them.
configure_windows = set -e; export BRINDLE_WINDOWS_ARCH=$(1) JOBS=$(JOBS); \
	prefix=$$(scripts/build-windows-deps); \
	cmake -S . -B $(2) $(GENERATOR) -DCMAKE_TOOLCHAIN_FILE=cmake/$(if $(filter x86,$(1)),toolchain-mingw-w64-i686.cmake,toolchain-mingw-w64.cmake) \
	    -DCMAKE_BUILD_TYPE=Release -DBRINDLE_WERROR=ON $(3)
test-windows: $(addprefix test-windows-,$(WINDOWS_ARCHES))
test-windows-%:
	scripts/install-deps --windows
	$(call configure_windows,$*,$(BUILD_WINDOWS)-$*,-DBRINDLE_WINDOWS_PREFIXES="$$prefix" \
	    -DBRINDLE_LINUX_PROGRAM=$(abspath $(BUILD_TEST))/src/app/brindle)
	test -f $(BUILD_TEST)/build.ninja || $(CONFIGURE_TEST)
	cmake --build $(BUILD_TEST) -j $(JOBS) --target brindle brindle-notes
	$(call wine_env,$(BUILD_WINDOWS)-$*) cmake --build $(BUILD_WINDOWS)-$* -j $(JOBS)
	scripts/check-windows-programs $* $$(find $(BUILD_WINDOWS)-$* \( -name CMakeFiles -o -name wineprefix \) -prune \
	    -o \( -name '*.exe' -o -name '*.com' -o -name '*.dll' \) -print)
	# 32-bit programs run under Wine only where the kernel runs 32-bit programs; elsewhere the
	# check above (bitness, DLLs) is all this machine can do for them.
	if [ $* = x86 ] && ! scripts/can-run-32bit-programs; then \
	    echo "test-windows-x86: built and checked; not run, as 32-bit programs cannot run here" >&2; \
	else $(MAKE) --no-print-directory run-windows-tests-$*; fi

# One Wine server and its services for the whole run, up before the tests (tests starting them
# together could find them half up), and holding none of the tests' output open. A server left by
# an interrupted run is stopped first.
run-windows-tests-%:
	test -f $(BUILD_WINDOWS)-$*/wineprefix/system.reg || \
	    { $(call wine_env,$(BUILD_WINDOWS)-$*) wineboot -i && $(call wine_env,$(BUILD_WINDOWS)-$*) wineserver -w; }
	$(call wine_env,$(BUILD_WINDOWS)-$*) wineserver -k 2>/dev/null || true
	$(call wine_env,$(BUILD_WINDOWS)-$*) wineserver -p
	$(call wine_env,$(BUILD_WINDOWS)-$*) wine cmd /c exit </dev/null >/dev/null 2>&1
	$(call wine_env,$(BUILD_WINDOWS)-$*) ctest --test-dir $(BUILD_WINDOWS)-$* --output-on-failure -j $(JOBS); \
	    status=$$?; $(call wine_env,$(BUILD_WINDOWS)-$*) wineserver -k 2>/dev/null; exit $$status

# The whole Windows program, window included: Qt cross-built for Windows once per bitness into
# ~/.cache/brindle (scripts/build-qt-windows; most of an hour each the first time, so .ci/run
# does not call this), then brindle.exe with Qt linked in.
configure_windows_gui = $(call configure_windows,$(1),$(BUILD_WINDOWS_GUI)-$(1), \
	    -DBRINDLE_WINDOWS_GUI=ON -DBRINDLE_WINDOWS_PREFIXES="$$prefix;$$(scripts/build-qt-windows)" \
	    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
# The 64-bit window (test-windows-gui-x86 for the 32-bit one, where 32-bit programs run) searches
# the COM test server's account, is photographed into docs/screenshots/windows-wine.png (and at
# 150 % scaling into windows-wine-150.png) and closed, under Wine on a virtual display.
test-windows-gui: test-windows-gui-x64
# $(call window_under_wine,ARCH,DPI,SCREEN,PICTURE)
window_under_wine = WINEPREFIX=$(abspath $(BUILD_WINDOWS_GUI)-$(1))/wineprefix BRINDLE_WINE_DPI=$(2) \
	xvfb-run -a -s "-screen 0 $(3)x24" tests/windows/window-under-wine.sh \
	    $(BUILD_WINDOWS_GUI)-$(1)/src/app/brindle.exe docs/screenshots/$(4) \
	    $(BUILD_WINDOWS_GUI)-$(1)/tests/windows/evernote/BrindleTestNotesServer.dll \
	    $(BUILD_WINDOWS_GUI)-$(1)/tests/windows/evernote/ENScript.exe
test-windows-gui-%:
	scripts/install-deps --windows-gui
	$(call configure_windows_gui,$*)
	cmake --build $(BUILD_WINDOWS_GUI)-$* -j $(JOBS) --target brindle brindle_console brindle_test_notes_server brindle_test_enscript
	$(call window_under_wine,$*,96,1600x1000,windows-wine.png)
	$(call window_under_wine,$*,144,2400x1500,windows-wine-150.png)

# Both bitnesses of the whole Windows program (Qt built first where the cache lacks it), packed
# for Windows users as dist/brindle-<version>-windows.zip and the installer
# dist/brindle-<version>-windows-setup.exe: brindle.exe, the 32-bit program, brindle64.exe, the
# 64-bit one, and brindle.com, the console twin (scripts/package-windows says what both hold).
VERSION := $(shell sed -n '/^project/s/.* VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
windows:
	scripts/install-deps --windows
	$(foreach arch,$(WINDOWS_ARCHES),$(call configure_windows_gui,$(arch)); \
	    cmake --build $(BUILD_WINDOWS_GUI)-$(arch) -j $(JOBS) --target brindle brindle_console;)
	scripts/package-windows --version $(VERSION) --exe32 $(BUILD_WINDOWS_GUI)-x86/src/app/brindle.exe \
	    --exe64 $(BUILD_WINDOWS_GUI)-x64/src/app/brindle.exe --console $(BUILD_WINDOWS_GUI)-x86/src/app/brindle.com \
	    --zip dist/brindle-$(VERSION)-windows.zip --setup dist/brindle-$(VERSION)-windows-setup.exe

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
