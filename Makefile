# make run:  installs what is missing, builds, starts the program.
# make test: installs what is missing, builds, runs every test.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps build test run deb sanitize bench format clean

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

run: build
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
	if [ -x $(BUILD_DIR)/bench/almarion_preview_bench ]; then $(BUILD_DIR)/bench/almarion_preview_bench; fi

format:
	find pdf astro calendar app ui cli tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) \
	    -print0 | xargs -0 clang-format -i

clean:
	rm -rf $(BUILD_DIR) build-sanitize
