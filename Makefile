# The two commands of the README: `make run` and `make test`.
# Both install missing Debian packages first (as root), then build in build/:
# `make run` only the program, which it starts in run/ (ignored by git),
# laid out from files/ by tools/prepare_run_dir.sh; `make test` everything.

PACKAGES := cmake g++ make pkg-config gzip libsdl2-dev libcairo2-dev \
            console-setup-linux libgtest-dev libgmock-dev libbenchmark-dev libeigen3-dev \
            zlib1g-dev
# The JIT of typed formulas, where Debian builds it (elsewhere they run compiled).
ifeq ($(shell dpkg --print-architecture 2>/dev/null),amd64)
PACKAGES += libasmjit-dev
endif
JOBS := $(shell nproc 2>/dev/null || echo 2)

.PHONY: deps build run test clean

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

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
	cmake --build build -j $(JOBS)

run: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
	cmake --build build -j $(JOBS) --target kalivo
	tools/prepare_run_dir.sh run
	cd run && ../build/kalivo

test: build
	cd build && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf build
