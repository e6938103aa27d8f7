# make          build everything (no tests run; a first build checks the dependencies)
# make run      install dependencies, build, start the capture tool
# make test     install dependencies, build (normal and sanitizer), run every test
# make install PREFIX=/usr/local
# make uninstall  remove what the last make install put in place
# make fuzz     run each fuzz target for FUZZ_SECONDS, FUZZ_JOBS at a time

BUILD       ?= build
ASAN_BUILD  ?= build-asan
FUZZ_BUILD  ?= build-fuzz
PREFIX      ?= /usr/local
JOBS        ?= $(shell nproc)
FUZZ_SECONDS ?= 60
FUZZ_JOBS   ?= $(JOBS)
CMAKE_FLAGS ?=
# Read when a recipe runs, so after deps has installed ninja on a new machine.
GENERATOR    = $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: all deps configure build run test test-main test-asan install uninstall fuzz clean

all: build

deps:
	@scripts/install-deps

# The first configure needs the packages: deps installs them (as root) or
# stops with the command that does.
$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) $(GENERATOR) $(CMAKE_FLAGS)

configure: $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: deps build
	@scripts/run-capture $(BUILD)

$(ASAN_BUILD)/CMakeCache.txt:
	cmake -S . -B $(ASAN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DZERKO_SANITIZE=ON -DZERKO_BENCH=OFF $(CMAKE_FLAGS)

test: deps build
	cmake -S . -B $(ASAN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DZERKO_SANITIZE=ON -DZERKO_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS) -LE nosan

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

uninstall:
	cmake -DBUILD=$(BUILD) -P cmake/Uninstall.cmake

fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) $(GENERATOR) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZERKO_FUZZ=ON -DZERKO_TESTS=OFF -DZERKO_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	FUZZ_JOBS=$(FUZZ_JOBS) tools/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
