#!/usr/bin/env bash
# Brings the three translation files up to date with the client's sources, the same way the
# translation test reads them: a sorted list of vms/ sources, no line numbers in the files.
# New texts arrive unfinished; the test fails until each has its translation.
set -euo pipefail
cd "$(dirname "$0")/.."
list=$(mktemp)
trap 'rm -f "$list"' EXIT
{ echo "-I$PWD/vms"; find "$PWD/vms" -name '*.cpp' | LC_ALL=C sort; } >"$list"
for ts in vms/translations/lang_*.ts; do
  lupdate -locations none "$@" "@$list" -ts "$ts"
done
