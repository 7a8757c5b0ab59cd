# Everything starts here on a fresh Debian 12 machine:
#   make run   installs what is missing, builds and starts Orvo
#   make test  installs what is missing, builds and runs every test
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# A compiler cache, when the machine has one, makes rebuilds of other
# checkouts cheap; CI's fresh machine builds without it.
LAUNCHER := $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

.PHONY: all deps configure build check-layers check-seams test run snapshot gallery bench fuzz fuzz-run sanitize install clean

all: build

deps:
	@scripts/install-deps

# Quiet when it works; when it fails, the lines that say what is missing.
configure: deps
	@mkdir -p $(BUILD)
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(LAUNCHER) $(CMAKE_FLAGS) >$(BUILD)/configure.log 2>&1 \
		|| { grep -E "not found|Could not find|CMake Error" -A3 $(BUILD)/configure.log >&2; \
		     echo "configure failed (whole log: $(BUILD)/configure.log); a missing module or package belongs in scripts/debian-packages.txt" >&2; exit 1; }

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Includes point down the layers only (app → settings → island → services →
# design/platform → shared); checked before building, so a fault fails fast.
check-layers: deps
	@scripts/check-layers src

# No process-wide test seam: no static setter that tests call, no mutable
# global in src/ (seams are objects handed in).
check-seams:
	@scripts/check-seams .

test: check-layers check-seams
	@$(MAKE) --no-print-directory build
	@cd $(BUILD) && ctest --no-tests=error --output-on-failure -j $(JOBS)

run: build
	@scripts/run-orvo $(BUILD)/bin/orvo

snapshot: build
	@test -n "$(DIR)" || { echo "usage: make snapshot DIR=<folder>" >&2; exit 2; }
	@QT_QPA_PLATFORM=offscreen $(BUILD)/bin/orvo --snapshot "$(DIR)"

# Every component of the view kit as PNG files in $(BUILD)/gallery.
gallery: build
	@QT_QPA_PLATFORM=offscreen $(BUILD)/bin/orvo_gallery

bench: deps
	@cmake -S . -B $(BUILD)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVO_BUILD_BENCH=ON -DORVO_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS)
	@bench/run $(BUILD)-bench

fuzz:
	@scripts/install-deps fuzz
	@CXX=clang++ CC=clang cmake -S . -B $(BUILD)-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVO_BUILD_FUZZ=ON -DORVO_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(BUILD)-fuzz -j $(JOBS)

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer, the
# helper child included (scripts/sanitize says how); without the compiler
# cache, whose objects are built without the sanitizers. Clang, with the
# sanitizers' runtime as a shared library (found through the programs' run
# path): an uninstrumented program that loads one of our libraries (perl,
# the helper child) gets it preloaded, and the runtime writes every report,
# undefined behaviour included, where it is told.
SANITIZE_FLAGS := -O1 -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -shared-libasan
# (The runtime's folder is asked of clang once the recipe has installed it.)
SANITIZE_LINK = -fsanitize=address,undefined -shared-libasan -Wl,-rpath,$$(dirname $$(clang -print-file-name=libclang_rt.asan-x86_64.so))
SANITIZE_JOBS ?= 3
sanitize: deps
	@scripts/install-deps fuzz
	@CXX=clang++ CC=clang cmake -S . -B $(BUILD)-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
		-DCMAKE_C_FLAGS="$(SANITIZE_FLAGS)" -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" \
		-DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE_LINK)" -DCMAKE_SHARED_LINKER_FLAGS="$(SANITIZE_LINK)" \
		-DCMAKE_MODULE_LINKER_FLAGS="$(SANITIZE_LINK)" >/dev/null
	@cmake --build $(BUILD)-sanitize -j $(SANITIZE_JOBS)
	@scripts/sanitize $(BUILD)-sanitize -j $(SANITIZE_JOBS)

# Fuzz campaigns (fuzz/run): every target FUZZ_SECONDS each (600), or only
# FUZZ_TARGETS; FUZZ_JOBS at a time (one per core, at most 8).
FUZZ_SECONDS ?= 600
FUZZ_TARGETS ?=
FUZZ_JOBS ?= $(shell n=$$(nproc); echo $$((n < 8 ? n : 8)))
fuzz-run: fuzz
	@fuzz/run -t $(FUZZ_SECONDS) -j $(FUZZ_JOBS) $(BUILD)-fuzz $(FUZZ_TARGETS)

install: build
	@cmake --install $(BUILD)

clean:
	@rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-fuzz $(BUILD)-sanitize
