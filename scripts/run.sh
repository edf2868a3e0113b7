#!/usr/bin/env bash
# Sets everything up and starts payments on the embedded default database.
# Without a display the program runs under xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/program/payments "$@"
else
  exec xvfb-run -a -s "-screen 0 1280x900x24" build/program/payments "$@"
fi
