# KELO DEVED — one entry point for people and CI.
#   make run    install what is missing, build, start the program
#   make test   install what is missing, build, run every test suite
# Further: make deps | ui | build | build-test | bench | fuzz | package | clean

SHELL := /bin/bash
JOBS ?= $(shell nproc)
BUILD_DIR := build
TEST_BUILD_DIR := build-test

.PHONY: deps ui build build-test run test test-native test-unit test-browser test-app bench fuzz package clean

deps:
	@scripts/deps.sh

# The UI, built by Vite into dist/, which the shell embeds.
ui: deps
	npm run --silent build

build: ui
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS)
	@echo "built $(BUILD_DIR)/kelo-deved"

# Same program with WebDriver automation allowed, for the real-app tests.
build-test: ui
	cmake -S . -B $(TEST_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELO_AUTOMATION=ON >/dev/null
	cmake --build $(TEST_BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/kelo-deved

test: build build-test
	scripts/test.sh

bench: build build-test
	bench/run.sh

fuzz: deps
	scripts/fuzz.sh

package: build
	cd $(BUILD_DIR) && cpack -G DEB

clean:
	rm -rf $(BUILD_DIR) $(TEST_BUILD_DIR) build-fuzz dist
