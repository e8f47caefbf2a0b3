# The two commands of the README: `make play` and `make test`.
# In CI (CI=true) warnings are errors.

JOBS ?= $(shell nproc)
PRESET := $(if $(filter true,$(CI)),ci,dev)
BIN := build/$(PRESET)/rampwright

.PHONY: all deps build play demo test test-main test-asan bench car-table package fuzz soak clean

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
	@cmake --build build/dev -j $(JOBS) --target rw_bench
	@build/dev/rw_bench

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

# A .deb of a release build (CPack; build/package/rampwright_VERSION_ARCH.deb).
package: deps
	@cmake --preset package >/dev/null
	@cmake --build build/package -j $(JOBS) --target rampwright rw_docs
	@cd build/package && cpack -G DEB
	@ls build/package/*.deb

clean:
	rm -rf build
