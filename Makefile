# The two commands for a fresh Debian 12 machine:
#   make run    installs what is missing, builds Strellis and runs its main job
#   make test   installs what is missing, builds with sanitizers and runs every test
JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
TEST_DIR := build/test

.PHONY: run test deps build build-test fuzz bench clean

deps:
	./scripts/install-deps.sh

build: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTRELLIS_TESTS=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS)

run: build
	./scripts/main-job.sh $(RELEASE_DIR)/src/app/strellis $(RELEASE_DIR)/src/design/strellis-designer

build-test: deps
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
	    -DSTRELLIS_SANITIZE=ON -DSTRELLIS_TESTS=ON -DSTRELLIS_BENCH=ON
	cmake --build $(TEST_DIR) -j $(JOBS)

# The fuzzers run first, so that CTest's summary is the last line. CTest runs beside a
# throw-away PostgreSQL server for the database tests and a throw-away CUPS scheduler with one
# queue, so that the suite is seen to pass with a print system present.
test: build-test
	./scripts/run-fuzzers.sh
	cd $(TEST_DIR) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
	    LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	    $(CURDIR)/scripts/with-postgres.sh $(CURDIR)/scripts/with-cups.sh \
	    ctest --output-on-failure -j $(JOBS) --timeout 600

# Every fuzz target for FUZZ_SECONDS each (FUZZ_SECONDS=600 make fuzz); the corpus grows in
# build/fuzz.
FUZZ_SECONDS ?= 60
fuzz: deps
	FUZZ_SECONDS=$(FUZZ_SECONDS) ./scripts/run-fuzzers.sh

bench: deps
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTRELLIS_TESTS=OFF -DSTRELLIS_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	for b in build/bench/bench/bench_*; do [ -x "$$b" ] && "$$b"; done
	./bench/service/serve_bench.sh $(CURDIR)/build/bench/src/app/strellis

clean:
	rm -rf build out
