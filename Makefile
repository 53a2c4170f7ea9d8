# The two commands of the README: `make run` and `make test`.
# Both install missing Debian packages first (as root), then build in build/:
# `make run` only the program, which it starts in run/ (ignored by git),
# laid out from files/ by tools/prepare_run_dir.sh; `make test` everything.
# `make check` runs the suite again under the sanitizers (build-check/),
# `make fuzz` the fuzz targets of fuzz/ (build-fuzz/); each adds its tools.

# What the program needs (make run), then what the tests and benchmarks add.
PACKAGES := cmake g++ make pkg-config gzip libsdl2-dev libcairo2-dev \
            console-setup-linux libeigen3-dev
TEST_PACKAGES := libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev \
                 libexpat1-dev poppler-utils
# The JIT of typed formulas, where Debian builds it (elsewhere they run compiled).
ifeq ($(shell dpkg --print-architecture 2>/dev/null),amd64)
PACKAGES += libasmjit-dev
endif
CHECK_PACKAGES := xvfb xauth
FUZZ_PACKAGES := clang libclang-rt-dev
JOBS := $(shell nproc 2>/dev/null || echo 2)
# Keys of the random-key test in `make check`, and seconds per fuzz target.
RANDOM_KEYS ?= 200000
FUZZ_SECONDS ?= 60

.PHONY: deps build run test check fuzz clean web web-serve web-test

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $$missing; \
	  else \
	    echo "Missing packages. Run: sudo apt-get install -y$$missing"; exit 1; \
	  fi; \
	fi

build: PACKAGES += $(TEST_PACKAGES)
build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON
	cmake --build build -j $(JOBS)

# The program alone: no GoogleTest or Google Benchmark needed.
run: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	cmake --build build -j $(JOBS) --target kalivo
	tools/prepare_run_dir.sh run
	cd run && ../build/kalivo

test: build
	cd build && ctest --output-on-failure -j $(JOBS)

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer,
# the window tests on a virtual X display, and the random-key test.
check: PACKAGES += $(TEST_PACKAGES) $(CHECK_PACKAGES)
check: deps
	cmake -S . -B build-check -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALIVO_SANITIZE=ON
	cmake --build build-check -j $(JOBS)
	cd build-check && KALIVO_RANDOM_KEYS=$(RANDOM_KEYS) \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan_suppressions.txt \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  xvfb-run -a -s "-screen 0 1400x900x24" ctest --output-on-failure -j $(JOBS)

# Each fuzz target for FUZZ_SECONDS; one line per target.
fuzz: PACKAGES += $(TEST_PACKAGES) $(FUZZ_PACKAGES)
fuzz: deps
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALIVO_FUZZ=ON \
	  -DCMAKE_CXX_COMPILER=clang++
	cmake --build build-fuzz -j $(JOBS) --target fuzzers
	LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan_suppressions.txt \
	  fuzz/run_fuzzers $(FUZZ_SECONDS) $(JOBS)

clean:
	rm -rf build build-check build-fuzz build-web

# --- the browser and node build (build-web/), see the README --------------
WEB_PACKAGES := emscripten node-acorn nodejs chromium
# emscripten's JavaScript optimizer finds Debian's acorn on node's module path;
# no pkg-config path, so that the host's SDL2 and cairo are never picked up.
WEB_ENV := NODE_PATH=/usr/share/nodejs PKG_CONFIG_LIBDIR= PKG_CONFIG_PATH=
WEB_NODE := node --no-experimental-fetch

web: PACKAGES += $(WEB_PACKAGES)
web: deps
	$(WEB_ENV) emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release
	$(WEB_ENV) cmake --build build-web -j $(JOBS)

web-serve: web
	node graphics/kernel/platform/web/serve.js build-web --port $${PORT:-8080}

web-test: PACKAGES += $(TEST_PACKAGES)
web-test: web build
	@echo "web-test: the tests that run the program (ctest label command) against build-web/kalivo.js"
	cd build && KALIVO_COMMAND="$(WEB_NODE) $(CURDIR)/build-web/kalivo.js" \
	  ctest -L command --output-on-failure -j $(JOBS)
	$(WEB_NODE) tests/web/page_test.js
