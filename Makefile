# The README's commands. Every target installs what a fresh Debian machine lacks first.
PRESET ?= default
BUILD  := build/$(PRESET)
JOBS   ?= $(shell nproc)

.PHONY: all deps configure build run test bench demo sanitize fuzz soak clean

all: build

deps:
	@bash scripts/install_deps.sh

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# With a display: the game in a window. Without one: the headless demo writing screenshots.
run: build
	@if [ -n "$$DISPLAY" ] || [ -n "$$WAYLAND_DISPLAY" ]; then \
	  $(BUILD)/bin/brightvale; \
	else \
	  bash scripts/run_demo.sh $(BUILD); \
	fi

demo: build
	@bash scripts/run_demo.sh $(BUILD)

test: build
	@ctest --preset $(PRESET)

# Every test suite under the address+undefined and the thread sanitizer builds (CI runs `make test`).
sanitize: deps
	@for p in asan tsan; do \
	  cmake --preset $$p >/dev/null && cmake --build build/$$p -j $(JOBS) && ctest --preset $$p || exit 1; \
	done

# Every fuzz program for FUZZ_SECONDS (default 30) each, FUZZ_JOBS at a time (docs/fuzzing.md).
FUZZ_SECONDS ?= 30
FUZZ_JOBS ?= 1
fuzz: deps
	@cmake --preset fuzz >/dev/null && cmake --build build/fuzz -j $(JOBS)
	@FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(FUZZ_JOBS) bash scripts/run_fuzz.sh build/fuzz

# The long kill test (SOAK_KILLS kills, 200) and SOAK_MINUTES (30) of random input under the
# address and undefined-behaviour sanitizers. `make test` runs a 20-kill form of the first.
SOAK_KILLS ?= 200
SOAK_MINUTES ?= 30
soak: build
	@python3 scripts/kill_test.py --bin $(BUILD)/bin/brightvale-autoplay --kills $(SOAK_KILLS) --chains 4
	@cmake --preset asan >/dev/null && cmake --build build/asan -j $(JOBS) --target brightvale-autoplay
	@python3 scripts/soak_random_input.py --bin build/asan/bin/brightvale-autoplay --minutes $(SOAK_MINUTES)

bench: build
	@bash scripts/run_bench.sh $(BUILD)

clean:
	rm -rf build
