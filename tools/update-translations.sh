#!/usr/bin/env bash
# Brings the three translation files up to date with the client's sources, the same way the
# translation test reads them: a sorted list of vms/ sources, no line numbers in the files.
# Pass -no-obsolete to drop the entries of texts gone from the code.
# New texts arrive unfinished; the test fails until each has its translation.
set -euo pipefail
cd "$(dirname "$0")/.."
list=$(mktemp)
trap 'rm -f "$list"' EXIT
{ echo "-I$PWD/vms"; find "$PWD/vms" -name '*.cpp' | LC_ALL=C sort; } >"$list"
for ts in vms/translations/lang_*.ts; do
  lupdate -locations none "$@" "@$list" -ts "$ts"
  # The files keep their house indentation (every element one level in), which the merge of
  # parallel branches expects; text lines that continue a multi-line text are left alone.
  sed -i '/^<TS /,/^<\/TS>/{/^<TS \|^<\/TS>/!s/^\(\s*<\)/    \1/}' "$ts"
done
