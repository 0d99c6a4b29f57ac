# Brackwen: build, run and test.  Each target installs what is missing first.
BUILD      ?= build
SANBUILD   ?= build-san
JOBS       ?= $(shell nproc)
# The sanitized tree is built by clang with ASan and UBSan, every object also
# instrumented for libFuzzer: the sanitized tests and the fuzz targets share
# one compile of the editor.  Nobody runs the benchmarks there.
SANCONFIG  := -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DBRACKWEN_FUZZ=ON -DBRACKWEN_BENCH=OFF
# ccache, when the machine has it, shares compiled objects between build trees.
LAUNCHER   := $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache,)

.PHONY: all deps build run test test-plain test-sanitized bench fuzz fuzz-replay clean format format-check

all: build

deps:
	@scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(LAUNCHER) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/brackwen $(ARGS)

# Formatting is checked first: it takes a second and CI sees it.
test: format-check test-plain test-sanitized

test-plain: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-sanitized: deps
	@cmake -S . -B $(SANBUILD) $(SANCONFIG) $(LAUNCHER) >/dev/null
	@cmake --build $(SANBUILD) -j $(JOBS)
	cd $(SANBUILD) && UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# The libFuzzer targets, in the sanitized tree; scripts/fuzz.sh runs one.
fuzz: deps
	@cmake -S . -B $(SANBUILD) $(SANCONFIG) $(LAUNCHER) >/dev/null
	@cmake --build $(SANBUILD) -j $(JOBS) --target fuzz_wad fuzz_demo fuzz_ini editor_data

# Every fuzz target once over its seeds and past findings.
fuzz-replay: fuzz
	@mkdir -p $(SANBUILD)/fuzz-runs
	@for t in wad demo ini; do \
	  log=$(SANBUILD)/fuzz-runs/replay-$$t.log; \
	  SANBUILD=$(SANBUILD) scripts/fuzz.sh $$t -runs=0 >$$log 2>&1 || { cat $$log; exit 1; }; \
	  echo "fuzz_$$t: $$(grep -a '^Done' $$log)"; \
	done

bench: build
	@for b in $(BUILD)/bench_*; do [ -x "$$b" ] && "$$b"; done; true

# The sources as .clang-format lays them out.
FORMAT_FILES = $(shell git ls-files '*.cpp' '*.h')

format: deps
	@clang-format -i $(FORMAT_FILES)

format-check: deps
	@clang-format --dry-run --Werror $(FORMAT_FILES) || { echo 'Run "make format" to lay the sources out.'; exit 1; }

clean:
	rm -rf $(BUILD) $(SANBUILD)
