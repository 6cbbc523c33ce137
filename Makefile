# The two commands of the README: `make run` and `make test`. Both install the
# missing packages first, then build everything and generate the sample game.
BUILD_DIR := $(if $(SANITIZE),build-asan,build)
CMAKE_FLAGS := -DCMAKE_BUILD_TYPE=RelWithDebInfo $(if $(SANITIZE),-DQUODDLE_SANITIZE=ON,)
JOBS := $(shell nproc)
ARGS ?=

# The fuzz targets of tests/fuzz need clang and libFuzzer; their own build dir.
FUZZ_DIR := build-fuzz

.PHONY: deps build run test bench fuzz install clean

deps:
	scripts/install-deps $(DEPS_FLAGS)

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)

build: deps $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j$(JOBS)

run: DEPS_FLAGS := --run
run: build
	$(BUILD_DIR)/bin/quoddle $(ARGS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j$(JOBS)

bench: build
	for b in $(BUILD_DIR)/bench/*; do $$b --benchmark_min_time=0.1 || exit 1; done

$(FUZZ_DIR)/CMakeCache.txt:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUODDLE_FUZZ=ON

fuzz: deps $(FUZZ_DIR)/CMakeCache.txt
	cmake --build $(FUZZ_DIR) -j$(JOBS)

install: build
	cmake --install $(BUILD_DIR) $(if $(PREFIX),--prefix $(PREFIX),)

clean:
	rm -rf build build-asan $(FUZZ_DIR)
