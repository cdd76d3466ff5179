#!/usr/bin/env bash
# One command: install what is missing, build everything, run every test.
# Build folders: the client, all tests and the benchmarks under AddressSanitizer+UBSan (gcc;
# every test runs here), the C libraries under AddressSanitizer+UBSan (clang), the C libraries and
# the client with its tests under ThreadSanitizer (clang; the C libraries' tests and the client's
# threaded tests run here), and the fuzz targets with libFuzzer (clang, AddressSanitizer+UBSan;
# each runs for a bounded time on its seed corpus).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
# Many client tests wait on sockets, timers and other threads: two per core keep the cores busy.
tjobs=$((2 * jobs))
clang=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVELKOR_BENCH=OFF)
sanitize=(-DVELKOR_SANITIZE=address,undefined)

# Halt on the first error; leaks of our own code fail a test, Qt's own are listed in the file.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0
export LSAN_OPTIONS=suppressions=$PWD/tools/lsan-qt.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# Qt and glib are not instrumented: tests/support/tsan_qt.cpp tells the sanitizer what Qt's locks,
# thread ends and queued calls do; what the libraries do inside themselves is not watched (every
# access made by our code still is); the suppressions file is kept for a race wholly inside Qt or
# glib and lists none.
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:suppressions=$PWD/tools/tsan-qt.supp:print_suppressions=0
# The client's threaded code under ThreadSanitizer, by test name (tests/threaded_suites.txt): the
# LAN model (cameras, NVRs, search, login, registry), the players and the media they play,
# playback and its synchronisation engine, downloads and clip cuts, and the alarm workers and panel.
threaded="^($(cat tests/threaded_suites.txt))"

# The benchmarks are built in the AddressSanitizer tree, so they keep compiling (tools/run.sh
# builds the plain client).
bash tools/build.sh build-san -DCMAKE_BUILD_TYPE=RelWithDebInfo "${sanitize[@]}" -DVELKOR_BENCH=ON
bash tools/build.sh build-asan "${clang[@]}" -DVELKOR_C_ONLY=ON "${sanitize[@]}"
# Line tables are all a ThreadSanitizer report needs, and they compile faster than full debug info.
lines=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG"
       -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG")
bash tools/build.sh build-tsan "${clang[@]}" "${lines[@]}" -DVELKOR_C_ONLY=OFF -DVELKOR_SANITIZE=thread -- velkor_tests
bash tools/build.sh build-fuzz "${clang[@]}" "${sanitize[@]}" -DVELKOR_FUZZ=ON -- velkor_fuzz_targets

# Every step runs even when one before it failed; the failed tests of each are named again at the
# end, where a log cut to its tail still shows them.
failed=()
step() {
    local title=$1 dir=$2 names=""
    local list="$dir/Testing/Temporary/LastTestsFailed.log"
    shift 2
    echo "== $title"
    rm -f "$list"
    if ! ctest --test-dir "$dir" "$@" --output-on-failure; then
        # ctest writes no list when it fails before running a test.
        [ -f "$list" ] && names=$(tr '\n' ' ' < "$list")
        failed+=("$title: ${names:-ctest itself failed}")
    fi
}
step "C libraries under ThreadSanitizer" build-tsan -j"$jobs" -LE 'fuzz|client'
step "The client's threaded code under ThreadSanitizer" build-tsan -j"$tjobs" -L client -R "$threaded"
step "C libraries under AddressSanitizer+UBSan (clang)" build-asan -j"$jobs" -LE fuzz
step "Fuzz targets under libFuzzer" build-fuzz -j"$jobs" -L fuzz
step "Client and all tests under AddressSanitizer+UBSan (gcc)" build-san -j"$tjobs" -LE fuzz
if [ ${#failed[@]} -gt 0 ]; then
    echo "== Failed"
    printf '%s\n' "${failed[@]}"
    exit 1
fi
echo "== Every step passed"
