# The two commands of the README: `make play` and `make test`.
# In CI (CI=true) warnings are errors.

JOBS ?= $(shell nproc)
PRESET := $(if $(filter true,$(CI)),ci,dev)
BIN := build/$(PRESET)/rampwright

.PHONY: all deps build play demo test test-main test-asan bench car-table package install uninstall fuzz soak clean

all: build

deps:
	@scripts/install-deps

build: deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build build/$(PRESET) -j $(JOBS)

# The window needs a display; without one, say so and run the headless demo.
play: build
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  echo "make play: no display here (DISPLAY is unset); running the headless demo instead."; \
	  $(MAKE) --no-print-directory demo; \
	elif ! $(BIN) --help >/dev/null 2>&1 || ! ldd $(BIN) | grep -q libSDL2; then \
	  echo "make play: this build has no window yet; running the headless demo instead."; \
	  $(MAKE) --no-print-directory demo; \
	else \
	  $(BIN) || { rc=$$?; [ $$rc -eq 3 ] || exit $$rc; \
	    echo "make play: the window could not open here; running the headless demo instead."; \
	    $(MAKE) --no-print-directory demo; }; \
	fi

demo: build
	@scripts/demo $(BIN)

test: test-main test-asan

test-main: build
	@ctest --preset $(PRESET) -j $(JOBS)

test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build build/asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

bench: deps
	@cmake --preset dev >/dev/null
	@cmake --build build/dev -j $(JOBS) --target rw_bench rampwright
	@build/dev/rw_bench; rc=$$?; scripts/frame-bench build/dev/rampwright; exit $$rc

# The window's frame figures alone, and the distinct colours of a driving
# frame of every level (docs/benchmarks.md).
bench-frames: deps
	@cmake --preset dev >/dev/null
	@cmake --build build/dev -j $(JOBS) --target rampwright
	@COLOURS=1 scripts/frame-bench build/dev/rampwright

# The autopilot in all ten cars on every level (make test drives a sample):
# each finishes cleanly, car 9 in at most 0.9x car 0's time; one line per level.
car-table: build
	@RW_CAR_TABLE=all build/$(PRESET)/test_cars --gtest_filter='EveryLevel/CarTable.*' | grep -E '^level|FAILED|PASSED'

# Each fuzz target for FUZZ_SECONDS (default 60), FUZZ_JOBS at a time, in
# a build of its own (clang, libFuzzer, sanitizers): build/fuzz.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 1
FUZZ_TARGETS ?=
fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build build/fuzz -j $(JOBS) --target $(patsubst tests/fuzz/%.cpp,%,$(wildcard tests/fuzz/fuzz_*.cpp))
	@FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(FUZZ_JOBS) FUZZ_TARGETS="$(FUZZ_TARGETS)" FUZZ_RUNS="$(FUZZ_RUNS)" FUZZ_SEED="$(FUZZ_SEED)" FUZZ_MAX_LEN="$(FUZZ_MAX_LEN)" scripts/fuzz

# Random player input over SOAK_SESSIONS short headless sessions, with the
# progress invariants checked after each (scripts/soak says which).
SOAK_SESSIONS ?= 500
soak: build
	@scripts/soak --sessions $(SOAK_SESSIONS) --binary $(BIN)

# A .deb of a release build (CPack; build/package/rampwright_VERSION_ARCH.deb),
# the same bytes from every build of one commit (scripts/repack-deb).
SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null || echo 0)
package: deps
	@cmake --preset package $(if $(filter true,$(CI)),-DRW_WERROR=ON,-DRW_WERROR=OFF) >/dev/null
	@cmake --build build/package -j $(JOBS) --target rampwright rw_docs
	@cd build/package && rm -f *.deb && SOURCE_DATE_EPOCH=$(SOURCE_DATE_EPOCH) cpack -G DEB >/dev/null
	@scripts/repack-deb build/package/rampwright_*.deb $(SOURCE_DATE_EPOCH)
	@ls build/package/*.deb

# The game alone (no tests or benchmarks), stripped, into PREFIX; `make
# uninstall` removes what the last install put there.
PREFIX ?= /usr/local
install: deps
	@cmake -S . -B build/install -G Ninja -DCMAKE_BUILD_TYPE=Release -DRW_BENCH=OFF \
	  -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	@cmake --build build/install -j $(JOBS) --target rampwright rw_docs
	@cmake --install build/install --strip
uninstall:
	@test -f build/install/install_manifest.txt || { echo "make uninstall: nothing installed from this tree"; exit 1; }
	@xargs -d '\n' rm -f < build/install/install_manifest.txt
	@prefix=$$(sed -n 's|/bin/rampwright$$||p' build/install/install_manifest.txt | head -1); \
	  xargs -d '\n' -n1 dirname < build/install/install_manifest.txt | sort -ru | while read -r d; do \
	    while [ "$$d" != "$$prefix" ] && [ "$${d#$$prefix/}" != "$$d" ] && rmdir "$$d" 2>/dev/null; do d=$$(dirname "$$d"); done; \
	  done
	@echo "make uninstall: removed $$(wc -l < build/install/install_manifest.txt) files"

clean:
	rm -rf build
