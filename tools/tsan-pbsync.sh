#!/usr/bin/env bash
# The playback synchronisation engine under ThreadSanitizer: its loop started and stopped while
# the GUI thread changes its flags, request and tile list. The client is not built under
# ThreadSanitizer, so the engine and the run are compiled here against the normal build's
# library. Usage: tools/tsan-pbsync.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
moc=$(find "$build/vms/vms_core_autogen" -name moc_pbsync.cpp | head -1)
out="$build/pbsync_tsan"
qt=(Qt5Core Qt5Gui Qt5Widgets)
clang++ -std=c++17 -g -O1 -fPIC -fsanitize=thread -DQT_MESSAGELOGCONTEXT \
  -I vms -I tests/vms/06_PbVideowindows -I gnxp/gnxp2_client/inc -I platform/qvplayer/include \
  $(pkg-config --cflags "${qt[@]}") \
  tests/vms/06_PbVideowindows/pbsync_tsan_main.cpp vms/06_PbVideowindows/pbsync.cpp "$moc" \
  -o "$out" -L "$build/bin" -lvms_core $(pkg-config --libs "${qt[@]}") -Wl,-rpath,"$PWD/$build/bin"
QT_QPA_PLATFORM=offscreen TSAN_OPTIONS=halt_on_error=1:exitcode=66 "$out" >/dev/null 2>"$out.log" || {
  cat "$out.log"; exit 1; }
echo "pbsync under ThreadSanitizer: clean"
