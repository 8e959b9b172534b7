# The two commands of the README: `make demo` and `make test`. Both install what is missing, configure and build.
SANITIZE ?=
JOBS ?= $(shell nproc)

ifeq ($(SANITIZE),1)
BUILD ?= build-sanitize
CMAKE_FLAGS += -DVELDSPINNER_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
else
BUILD ?= build
CMAKE_FLAGS += -DCMAKE_BUILD_TYPE=RelWithDebInfo
endif

.PHONY: all deps configure build test demo bench clean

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

demo: build
	$(BUILD)/bin/veldspinner --plugins $(BUILD)/plugins list
	$(BUILD)/bin/ddftool check examples/ddf/mailing.ddf
	$(BUILD)/bin/ddftool data examples/ddf/mailing.ddf Mailing examples/data/addresses.csv --key Holt --record 3

# `make bench` runs every benchmark at its full size; `make bench QUICK=1` runs each once on small inputs, as CI
# does, to prove that it still works. Either fails when a benchmark's step fails.
QUICK ?=
bench: build
	@test -x $(BUILD)/bin/veldspinner_bench || { echo "no benchmarks built (is libbenchmark-dev installed?)" >&2; exit 1; }
	$(if $(filter-out 0,$(QUICK)),VELDSPINNER_BENCH_QUICK=1 )$(BUILD)/bin/veldspinner_bench

clean:
	rm -rf build build-sanitize
