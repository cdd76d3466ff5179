#!/usr/bin/env bash
# One command: install what is missing, build everything, run every test.
# Build folders: the client and all tests (gcc; built, its tests run in the next folder), the
# same under AddressSanitizer+UBSan (gcc; every test runs here), the C libraries under
# AddressSanitizer+UBSan and under ThreadSanitizer (clang), and the fuzz targets with libFuzzer
# (clang, AddressSanitizer+UBSan; each runs for a bounded time on its seed corpus).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
clang=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVELKOR_BENCH=OFF)
sanitize=(-DVELKOR_SANITIZE=address,undefined)

# Halt on the first error; leaks of our own code fail a test, Qt's own are listed in the file.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0
export LSAN_OPTIONS=suppressions=$PWD/tools/lsan-qt.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# The plain build: the client and the benchmarks without sanitizers (the tests build below).
bash tools/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -- Velkor velkor_resources velkor_benches
bash tools/build.sh build-san -DCMAKE_BUILD_TYPE=RelWithDebInfo "${sanitize[@]}" -DVELKOR_BENCH=OFF
bash tools/build.sh build-asan "${clang[@]}" -DVELKOR_C_ONLY=ON "${sanitize[@]}"
bash tools/build.sh build-tsan "${clang[@]}" -DVELKOR_C_ONLY=ON -DVELKOR_SANITIZE=thread
bash tools/build.sh build-fuzz "${clang[@]}" "${sanitize[@]}" -DVELKOR_FUZZ=ON -- velkor_fuzz_targets

status=0
echo "== C libraries under ThreadSanitizer"
ctest --test-dir build-tsan -j"$jobs" -LE fuzz --output-on-failure || status=1
echo "== C libraries under AddressSanitizer+UBSan (clang)"
ctest --test-dir build-asan -j"$jobs" -LE fuzz --output-on-failure || status=1
echo "== Fuzz targets under libFuzzer"
ctest --test-dir build-fuzz -j"$jobs" -L fuzz --output-on-failure || status=1
echo "== Client and all tests under AddressSanitizer+UBSan (gcc)"
ctest --test-dir build-san -j"$jobs" -LE fuzz --output-on-failure || status=1
exit $status
