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
	mkdir -p $(BUILD)/demo
	@echo "== examples/letter.wp in the host: its text"
	$(BUILD)/bin/qphost import examples/letter.wp --filter wp5filter --text
	@echo "== and the document the filter built"
	$(BUILD)/bin/qphost import examples/letter.wp --filter wp5filter --dump
	@echo "== exported back to WordPerfect 5.1"
	$(BUILD)/bin/qphost convert examples/letter.wp $(BUILD)/demo/letter.wp --to wp5filter
	wpd2text $(BUILD)/demo/letter.wp
	@echo "== examples/letter.wpd (WordPerfect 6.0: a table, a footnote, a header, a text box): its text"
	$(BUILD)/bin/qphost import examples/letter.wpd --filter wp6filter --text
	@echo "== and the document the filter built"
	$(BUILD)/bin/qphost import examples/letter.wpd --filter wp6filter --dump
	@echo "== exported back to WordPerfect 6.0"
	$(BUILD)/bin/qphost convert examples/letter.wpd $(BUILD)/demo/letter.wpd --to wp6filter
	wpd2text $(BUILD)/demo/letter.wpd
	$(BUILD)/bin/qphost picture examples/shapes.wpg $(BUILD)/demo/shapes.wmf
	wmf2svg -o $(BUILD)/demo/shapes.svg $(BUILD)/demo/shapes.wmf
	rsvg-convert -s tools/wpg2gen/svg_open_lines.css -o $(BUILD)/demo/shapes.png $(BUILD)/demo/shapes.svg
	@echo "letters: $(BUILD)/demo/letter.wp, $(BUILD)/demo/letter.wpd; picture: $(BUILD)/demo/shapes.png (from examples/shapes.wpg)"

check: deps build
	cd $(BUILD) && ctest -j$(JOBS) --output-on-failure

clean:
	rm -rf $(BUILD)
