#!/usr/bin/env bash
# One command for a new user: install what is missing, build, start the client.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -- Velkor velkor_resources
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display found: starting the client inside a virtual X server (xvfb-run)."
  exec xvfb-run -a build/bin/Velkor "$@"
fi
exec build/bin/Velkor "$@"
