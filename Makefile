# Everything a fresh Debian 12 machine needs: `make test` and `make run` do
# their own set-up.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
CMAKE_FLAGS ?=

export XDG_RUNTIME_DIR ?= /tmp/orv-runtime-$(shell id -u)
export QT_QPA_PLATFORM ?= offscreen
# Paths relative to the checkout, so that several checkouts share ccache's hits.
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= 1

.PHONY: all setup build build-asan test test-fast test-asan run run-folder bench fuzz format format-check screenshots clean

all: build

setup:
	@bash scripts/setup.sh
	@mkdir -p $(XDG_RUNTIME_DIR) && chmod 700 $(XDG_RUNTIME_DIR)

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

$(ASAN_BUILD)/build.ninja:
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORV_SANITIZE=ON $(CMAKE_FLAGS)

build: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

build-asan: setup $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# The whole suite, once in the plain build and once under AddressSanitizer and
# UndefinedBehaviorSanitizer.
test: test-fast test-asan

test-fast: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

test-asan: build-asan
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/lsan.supp \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 900

# The receiver on the shipped default settings, in a program folder laid out
# under $(RUN_FOLDER): the program, the Orvane3 library and everything of
# dist/ (catalogues, settings templates, sounds). Settings, alarms and logs
# written there survive the next `make run`. Without a display the receiver
# runs on Qt's offscreen platform: it still receives, stores, logs and
# answers; Ctrl+C closes it with its closing steps.
RUN_FOLDER ?= $(BUILD)/program
RUN_ARGS ?=

run-folder: build
	@mkdir -p $(RUN_FOLDER)
	cp -f $(BUILD)/bin/OrvReceiver $(BUILD)/lib/liborvane3.so $(RUN_FOLDER)/
	cp -rf dist/. $(RUN_FOLDER)/

run: run-folder
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ] && [ "$(origin QT_QPA_PLATFORM)" = "file" ]; then \
	  unset QT_QPA_PLATFORM; \
	elif [ "$$QT_QPA_PLATFORM" = offscreen ]; then \
	  echo "run: no display: the receiver runs on Qt's offscreen platform (no windows)"; \
	fi; \
	echo "run: program folder $(RUN_FOLDER); send alarms with $(BUILD)/bin/orvsend"; \
	cd $(RUN_FOLDER) && exec ./OrvReceiver $(RUN_ARGS)

FORMAT_FILES = find receiver sharedstate tools tests bench fuzz \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0

format:
	$(FORMAT_FILES) | xargs -0 clang-format -i

# Fails, naming the files, when any source differs from clang-format's output.
format-check: setup
	@$(FORMAT_FILES) | xargs -0 clang-format --dry-run --Werror

# Pictures of the running receiver under a virtual X server (a few alarms,
# a popup, the debug window, the filter bar in use, the sender status
# window, the journal window): $(BUILD)/screenshots/*.png.
screenshots: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target OrvReceiver orvsend orvane3
	bash tests/gui/screenshots.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-bench build-fuzz

# Benchmarks: an optimised build with bench/ enabled; each bench/<name>/run.sh
# prints its figures.
bench: setup
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_BUILD_BENCH=ON $(CMAKE_FLAGS)
	cmake --build build-bench -j $(JOBS)
	@for s in bench/*/run.sh; do [ -f "$$s" ] && echo "== $$s" && BUILD_DIR=$(CURDIR)/build-bench bash "$$s"; done; true

# Fuzz targets (clang, libFuzzer); not part of `make test`. FUZZ_SECONDS each,
# one target per core at a time (FUZZ_JOBS); each target's input length is set
# in fuzz/run.sh. Corpora grow in build-fuzz/corpus-<target>, seeded from
# fuzz/seeds and dist/.
FUZZ_SECONDS ?= 60
fuzz: setup
	CC=clang-14 CXX=clang++-14 cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-fuzz -j $(JOBS)
	@mkdir -p build-fuzz/corpus-fuzz_ini_reader build-fuzz/corpus-fuzz_ini_write build-fuzz/corpus-fuzz_catalogue_reader
	@cp -n dist/Templates/*.oni build-fuzz/corpus-fuzz_ini_reader/ 2>/dev/null; \
	  cp -n dist/Templates/*.oni build-fuzz/corpus-fuzz_ini_write/ 2>/dev/null; \
	  cp -n dist/Orvane_Texts.* build-fuzz/corpus-fuzz_catalogue_reader/ 2>/dev/null; true
	FUZZ_SECONDS=$(FUZZ_SECONDS) bash fuzz/run.sh build-fuzz
