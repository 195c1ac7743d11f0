# make run:  installs what is missing for the programs, builds the two programs, starts one.
# make test: installs what is missing, builds everything, runs every test.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

CONFIGURE = cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps deps-run build programs test run deb sanitize bench format clean

all: build

# The Debian packages: `deps` everything, `deps-run` only what the programs need.
deps:
	@bash scripts/install-deps.sh all

deps-run:
	@bash scripts/install-deps.sh run

# Everything: the programs, the tests, the benchmarks.
build: deps
	$(CONFIGURE)
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Only the two programs and what they link, in the same build folder.
programs: deps-run
	$(CONFIGURE)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target almarion almarion-cli

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

run: programs
	@bash scripts/run.sh $(BUILD_DIR)

# The Debian package: build/almarion_<version>_amd64.deb.
deb: build
	cd $(BUILD_DIR) && cpack -G DEB

# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DALMARION_SANITIZE=ON
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD_DIR)/bench/almarion_bench
	$(BUILD_DIR)/bench/almarion_preview_bench
	python3 bench/start_up.py $(BUILD_DIR)/cli/almarion-cli
	python3 bench/window_start.py $(BUILD_DIR)
	python3 bench/events_process.py $(BUILD_DIR)/cli/almarion-cli

format:
	@bash scripts/format.sh

clean:
	rm -rf $(BUILD_DIR) build-sanitize
