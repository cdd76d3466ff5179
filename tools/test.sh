#!/usr/bin/env bash
# One command: install what is missing, build everything, run every test.
# Three build folders: the client and all tests (gcc), and the C libraries again under
# AddressSanitizer+UBSan with libFuzzer targets, and under ThreadSanitizer (clang).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
clang_c=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVELKOR_C_ONLY=ON -DVELKOR_BENCH=OFF)

bash tools/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
bash tools/build.sh build-asan "${clang_c[@]}" -DVELKOR_SANITIZE=address,undefined -DVELKOR_FUZZ=ON
bash tools/build.sh build-tsan "${clang_c[@]}" -DVELKOR_SANITIZE=thread

status=0
echo "== C libraries under ThreadSanitizer"
ctest --test-dir build-tsan -j"$jobs" -LE fuzz --output-on-failure || status=1
echo "== C libraries under AddressSanitizer+UBSan, with fuzz targets"
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-asan -j"$jobs" --output-on-failure || status=1
echo "== Client and all tests"
ctest --test-dir build -j"$jobs" --output-on-failure || status=1
exit $status
