#!/bin/bash
# Runs every test of a sanitized binary in its own process, as ctest does.
# Usage: run.sh <build>/lan_camera_asan/lan_camera_tests (or ..._tsan/...)
bin=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
export TSAN_OPTIONS="suppressions=$here/tsan.supp" ASAN_OPTIONS="detect_leaks=0"
cd "$(dirname "$bin")"
export QT_QPA_PLATFORM=offscreen
fail=0
for t in $($bin --gtest_list_tests | awk '/^[A-Za-z]/{s=$1} /^  /{print s $1}'); do
  out=$(timeout 300 $bin --gtest_filter="$t" 2>&1); rc=$?
  if [ $rc -ne 0 ] || echo "$out" | grep -qE "ERROR: (Address|Thread|Leak)Sanitizer|WARNING: ThreadSanitizer|runtime error"; then
    echo "FAIL $t rc=$rc"; echo "$out" | grep -E -A30 "Sanitizer|runtime error|Failure" | head -60; fail=1
  else echo "ok   $t"; fi
done
exit $fail
