# make build: configure and build into build/
# make demo:  install what is missing, build, run the main job on an example
# make check: install what is missing, build, run the whole suite
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build demo check clean

all: build

deps:
	scripts/install-deps.sh

configure:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j$(JOBS)

demo: deps build
	$(BUILD)/bin/qphost import examples/hello.tfs --filter testfilter --lib $(BUILD)/tests/lib --trace

check: deps build
	cd $(BUILD) && ctest -j$(JOBS) --output-on-failure

clean:
	rm -rf $(BUILD)
