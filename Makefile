# make run     - install what the program needs, build it alone, start it on the folder run/
# make test    - install what the tests need too, build everything, the whole suite via CTest
# make package - the Debian package of the installed files (build/zav-setting_*.deb)
# make bench - optimised build, every benchmark beside its baseline as a ratio
# make fuzz  - libFuzzer (clang) on the settings reader, the import and the spreadsheet cells for a bounded time
# make windows      - build/windows/zav_setting.exe (static, cross-built) and its zip
# make test-windows - the Windows build of every test program, run under Wine
#                     (make bench also times the Windows build under Wine: make bench-windows)

BUILD      := build
ASAN_BUILD := build/asan
BENCH_BUILD:= build/bench
FUZZ_BUILD := build/libfuzzer
RUN_FOLDER := run
WIN_BUILD  := build/windows
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60
# WERROR=ON treats warnings as errors (.ci/run builds so), in every build: tests, benchmarks, fuzzing.
WERROR     ?= OFF
# The builds' own makes say nothing of the folders they enter.
MAKEFLAGS  += --no-print-directory

.PHONY: deps build run test package bench bench-windows fuzz windows windows-configure test-windows clean

deps:
	@tools/install-deps test

build: deps
	@cmake -S . -B $(BUILD) -DZAV_WERROR=$(WERROR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAV_BUILD_TESTS=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# The files live in run/, which make clean leaves alone.
run:
	@tools/install-deps run
	@cmake -S . -B $(BUILD) -DZAV_WERROR=$(WERROR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAV_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target zav_setting
	@mkdir -p $(RUN_FOLDER)
	./$(BUILD)/bin/zav_setting $(RUN_FOLDER)

package: build
	cd $(BUILD) && cpack -G DEB

# The core tests run twice: in the main build, and again under AddressSanitizer and UBSan.
test: build
	@cmake -S . -B $(ASAN_BUILD) -DZAV_WERROR=$(WERROR) -DCMAKE_BUILD_TYPE=Debug -DZAV_SANITIZE=ON -DZAV_BUILD_UI=OFF >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

bench: deps
	@cmake -S . -B $(BENCH_BUILD) -DZAV_WERROR=$(WERROR) -DCMAKE_BUILD_TYPE=Release -DZAV_BUILD_BENCH=ON >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS)
	@for b in $(BENCH_BUILD)/bin/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done
	@$(MAKE) --no-print-directory bench-windows

# The Windows part of the benchmarks, under Wine: start-up and the settings file's load and save.
bench-windows: windows-configure
	@cmake --build $(WIN_BUILD) -j $(JOBS) --target bench_startup bench_settings
	@tools/test-windows --bench $(WIN_BUILD) bench_startup bench_settings

fuzz:
	@tools/install-deps fuzz
	@cmake -S . -B $(FUZZ_BUILD) -DZAV_WERROR=$(WERROR) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DZAV_BUILD_FUZZ=ON -DZAV_BUILD_UI=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@for f in $(FUZZ_BUILD)/bin/fuzz_*; do \
	    [ -x "$$f" ] || continue; \
	    mkdir -p $(FUZZ_BUILD)/corpus/$$(basename $$f); \
	    dict=fuzz/$$(basename $$f).dict; [ -f $$dict ] && dict=-dict=$$dict || dict=; \
	    "$$f" -max_total_time=$(FUZZ_SECONDS) $$dict $(FUZZ_BUILD)/corpus/$$(basename $$f) fuzz/corpus/$$(basename $$f) || exit 1; \
	done

# Static Qt for Windows: built once per machine into the user's cache (tools/build-qt-windows).
windows-configure:
	@tools/install-deps windows
	@qt=$$(tools/build-qt-windows | tail -n 1) && bm=$$(tools/build-benchmark-windows | tail -n 1) && \
	    cmake -S . -B $(WIN_BUILD) -DZAV_WERROR=$(WERROR) -DCMAKE_BUILD_TYPE=Release -DZAV_BUILD_BENCH=ON \
	          -DCMAKE_TOOLCHAIN_FILE=$$qt/lib/cmake/Qt6/qt.toolchain.cmake \
	          -Dbenchmark_DIR=$$bm/lib/cmake/benchmark >/dev/null

windows: windows-configure
	@cmake --build $(WIN_BUILD) -j $(JOBS) --target zav_setting windows_zip

# The POSIX build comes first: its CP932 dump is what the Windows one is compared with.
test-windows: build windows-configure
	@cmake -S . -B $(WIN_BUILD) -DZAV_HOST_CP932_DUMP=$(CURDIR)/$(BUILD)/bin/cp932_dump >/dev/null
	@cmake --build $(WIN_BUILD) -j $(JOBS)
	tools/test-windows $(WIN_BUILD)

clean:
	rm -rf $(BUILD)
