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

# The document part of the demo keeps the host's folders in the build tree, and writes its saved copy there.
DEMO_DIR = $(abspath $(BUILD))/demo
DEMO_ENV = XDG_CONFIG_HOME=$(DEMO_DIR)/config VELDSPINNER_APP_DIR=$(DEMO_DIR)/app

demo: build
	$(BUILD)/bin/veldspinner --plugins $(BUILD)/plugins list
	$(BUILD)/bin/ddftool check examples/ddf/mailing.ddf
	$(BUILD)/bin/ddftool data examples/ddf/mailing.ddf Mailing examples/data/addresses.csv --key Holt --record 3
	mkdir -p $(DEMO_DIR)/config $(DEMO_DIR)/app
	$(DEMO_ENV) $(BUILD)/bin/veldspinner --plugins $(BUILD)/plugins dump examples/documents/postcard.indd
	$(DEMO_ENV) $(BUILD)/bin/veldspinner --plugins $(BUILD)/plugins save examples/documents/postcard.indd $(DEMO_DIR)/postcard.indd
	cmp examples/documents/postcard.indd $(DEMO_DIR)/postcard.indd && echo "postcard.indd saved again byte for byte"

bench: build
	@if [ -x $(BUILD)/bin/veldspinner_bench ]; then $(BUILD)/bin/veldspinner_bench; else echo "no benchmarks built"; fi

clean:
	rm -rf build build-sanitize
