# The two commands of the README: `make demo` and `make test`. Both install what is missing, configure and build.
SANITIZE ?=
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 20

ifeq ($(SANITIZE),1)
# One clang tree serves the sanitizer test run and the fuzz runs: every target is built with AddressSanitizer,
# UndefinedBehaviorSanitizer and libFuzzer's coverage instrumentation, and the fuzz targets are built with them.
BUILD ?= build-sanitize
CMAKE_FLAGS += -DCMAKE_CXX_COMPILER=clang++ -DVELDSPINNER_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
else
BUILD ?= build
CMAKE_FLAGS += -DCMAKE_BUILD_TYPE=RelWithDebInfo
endif

# ccache keeps its cache in the build tree unless CCACHE_DIR names another folder (CI names one outside the
# clone, so that its runs on one machine compile only what changed); nothing goes into the home folder.
export CCACHE_DIR ?= $(abspath $(BUILD))/ccache

.PHONY: all deps configure build test demo bench fuzz clean

all: build

deps:
	@tools/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The demo keeps everything it writes (maker folder, preferences, workspace, index files) in a folder of the build
# tree, never in the home folder; set DEMO_HOME to keep it elsewhere.
DEMO_HOME ?= $(BUILD)/demo-home
DEMO_ENV = XDG_CONFIG_HOME=$(abspath $(DEMO_HOME))/config VELDSPINNER_APP_DIR=$(abspath $(DEMO_HOME))/app

demo: build
	@mkdir -p $(DEMO_HOME)/config $(DEMO_HOME)/app
	$(DEMO_ENV) $(BUILD)/bin/veldspinner --plugins $(BUILD)/plugins list
	$(DEMO_ENV) $(BUILD)/bin/ddftool check examples/ddf/mailing.ddf
	$(DEMO_ENV) $(BUILD)/bin/ddftool data examples/ddf/mailing.ddf Mailing examples/data/addresses.csv --key Holt --record 3

# Every fuzz target of the clang tree for FUZZ_SECONDS each, from its seeds; any finding fails.
fuzz:
	$(MAKE) build SANITIZE=1
	tools/run-fuzzers.sh build-sanitize $(FUZZ_SECONDS)

bench: build
	@if [ -x $(BUILD)/bin/veldspinner_bench ]; then $(BUILD)/bin/veldspinner_bench; else echo "no benchmarks built"; fi

clean:
	rm -rf build build-sanitize
