# Nurvo: make run builds and starts the program; make test builds and runs every test, plain
# and then again under AddressSanitizer and UndefinedBehaviorSanitizer, both with warnings as
# errors (in folders of their own, so that make run's build keeps warnings as warnings), and
# the calculation's tests built for aarch64 under qemu.
BUILD      ?= build
TEST_BUILD ?= build-test
SAN_BUILD  ?= build-san
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX     ?= /usr/local

.PHONY: all deps configure build run run-window test test-plain test-san test-arm64 update-golden-pictures install clean

all: build

deps:
	@tools/deps.sh

BUILD_CONFIGURATION = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX)

configure: deps
	cmake -S . -B $(BUILD) $(BUILD_CONFIGURATION)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only the program and its help library: the tests are not built to start it. A few lines of
# progress; CMake's and the compiler's output in $(BUILD)/build.log, shown whole when a step fails.
run: deps
	@tools/quiet_build.sh $(BUILD) $(JOBS) nurvo $(BUILD_CONFIGURATION)
	@$(BUILD)/nurvo

# The same program in windows of the X display (DISPLAY) it is started on, built the same way.
run-window: deps
	@tools/quiet_build.sh $(BUILD) $(JOBS) xnurvo $(BUILD_CONFIGURATION)
	@$(BUILD)/xnurvo

test-plain: deps
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNURVO_WERROR=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)
	ctest --test-dir $(TEST_BUILD) --output-on-failure -j $(JOBS)

test-san: deps
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DNURVO_SANITIZE=ON -DNURVO_WERROR=ON
	cmake --build $(SAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS)

# make test-arm64: the profile and calculation libraries and their tests cross-built for aarch64
# with Debian's cross compiler (GoogleTest from its source package) and run under qemu.
ARM64_BUILD ?= build-arm64

test-arm64:
	@NURVO_EXTRA_PACKAGES="g++-aarch64-linux-gnu qemu-user googletest" tools/deps.sh
	cmake -S tools/arm64 -B $(ARM64_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/tools/arm64/toolchain.cmake
	cmake --build $(ARM64_BUILD) -j $(JOBS)
	ctest --test-dir $(ARM64_BUILD) --output-on-failure -j $(JOBS)

test: check-format test-plain test-san test-arm64

# make update-golden-pictures: every golden picture and geometry golden (tests labelled pixels)
# written anew from what the code draws now, for review (tests/pixels/golden/README.md).
update-golden-pictures: deps
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNURVO_WERROR=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)
	NURVO_UPDATE_GOLDEN=1 ctest --test-dir $(TEST_BUILD) -L pixels -j $(JOBS)

# make check-format: every C++ file as .clang-format lays it out (Debian's clang-format 14).
.PHONY: check-format
check-format: deps
	tools/check_format.sh

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(SAN_BUILD) $(ARM64_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD) $(DEB_BUILD)

# make fuzz: every fuzz target under clang's libFuzzer with AddressSanitizer and UBSan, run side
# by side for FUZZ_SECONDS each from a copy of its seed corpus; fails on any finding.
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: fuzz fuzz-build fuzz-ci
fuzz-build:
	@NURVO_EXTRA_PACKAGES="clang libclang-rt-14-dev" tools/deps.sh
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DNURVO_FUZZ=ON -DNURVO_SANITIZE=ON -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target nurvo_fuzzers

fuzz: fuzz-build
	fuzz/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# make fuzz-ci: what CI runs after make test (which replays the seed corpora): every target
# side by side from a fixed seed for a fixed number of runs (fuzz/repeatable_runs.txt, about
# 20 seconds each), so that a failing run can be repeated.
fuzz-ci: fuzz-build
	fuzz/run_fuzzers.sh $(FUZZ_BUILD) --repeatable

# make bench: the micro-benchmarks (Google Benchmark, on the headless backend), the pty
# harness that measures $(BUILD)/nurvo against Debian's dialog and whiptail and a plain ncurses
# floor program, and the X harness that measures $(BUILD)/xnurvo against xmessage, gxmessage,
# yad and zenity under one Xvfb; BENCH_RUNS interleaved runs after a warm-up.
BENCH_BUILD ?= build-bench
BENCH_RUNS  ?= 7

.PHONY: bench
bench: build
	@NURVO_EXTRA_PACKAGES="libbenchmark-dev python3 dialog whiptail gxmessage yad zenity" tools/deps.sh
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DNURVO_BENCH=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target nurvo_microbench nurvo_floor_box x11_probe
	$(BENCH_BUILD)/bench/nurvo_microbench --benchmark_out=$(BENCH_BUILD)/micro_bench.json \
	  --benchmark_out_format=json
	python3 bench/nurvo_bench.py --runs $(BENCH_RUNS) --micro $(BENCH_BUILD)/micro_bench.json \
	  $(BUILD)/nurvo $(BENCH_BUILD)/bench/nurvo_floor_box
	python3 bench/x11_bench.py --runs $(BENCH_RUNS) $(BUILD)/xnurvo $(BENCH_BUILD)/tests/x11/x11_probe

# make deb: the Debian package, built by tools/build_deb.sh from a copy of the tree in
# $(DEB_BUILD) (nurvo_<version>_<arch>.deb there) and checked by lintian. make test-package
# installs it into this system with dpkg, runs it in tmux from an empty folder and removes it
# again, so only root runs it (.ci/run does, after make test).
DEB_BUILD ?= build-deb

.PHONY: deb test-package
deb:
	@NURVO_EXTRA_PACKAGES="debhelper dpkg-dev lintian appstream desktop-file-utils" tools/deps.sh
	tools/build_deb.sh $(DEB_BUILD) $(JOBS)

test-package: deb
	python3 tests/package/package_test.py $(DEB_BUILD)
