# The newcomer's two commands, plus the developer's extras.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all bootstrap build installable demo test test-asan fuzz bench install package check-install clean

all: build

bootstrap:
	@bash scripts/bootstrap

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: bootstrap $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# Only what is installed: the program, its module, themes, icon, manual.
installable: bootstrap $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target installable

demo: build
	@bash scripts/demo $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

# The program, its window module, themes, icon, menu entry, metainfo and
# manual page under PREFIX; DESTDIR stages it elsewhere.
PREFIX ?= /usr/local
install: installable
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package $(BUILD)/kelvaro_2.9_amd64.deb, from the same build;
# cpack installs what was built and builds nothing itself.
package: installable
	cd $(BUILD) && cpack -G DEB

# The installed program and the package, checked as a user gets them.
check-install: build
	bash tests/install/installed_program.sh $(BUILD)

# Every test again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: bootstrap
	cmake -S . -B build-asan -G Ninja -DKELVARO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 900

# Conversion speed and memory against ImageMagick and the I/O floor (bench/README.md).
bench: build
	bench/run --kelvaro $(BUILD)/kelvaro

# Each libFuzzer target for SECONDS seconds: make fuzz SECONDS=600
# (TARGETS="convert ini" runs only those).
SECONDS ?= 60
TARGETS ?=
fuzz: bootstrap
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DKELVARO_FUZZ=ON -DBUILD_TESTING=OFF
	cmake --build build-fuzz -j $(JOBS) --target fuzzers
	bash scripts/fuzz $(SECONDS) build-fuzz $(TARGETS)

clean:
	rm -rf $(BUILD) build-asan build-fuzz
