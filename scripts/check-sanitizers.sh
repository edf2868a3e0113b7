#!/usr/bin/env bash
# The sanitizer check: builds the whole project with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, with the fuzz targets, in ./build-san; runs every test there (the
# fuzz targets replay their committed corpora as tests), then runs each fuzz target briefly.
#   scripts/check-sanitizers.sh            fuzz targets 20 s each
#   FUZZ_SECONDS=600 scripts/check-sanitizers.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh sanitizers
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
CC=clang CXX=clang++ cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPAYMENTS_SANITIZE=ON -DPAYMENTS_FUZZ=ON "${launcher[@]}"
cmake --build build-san --parallel "$(nproc)"
source scripts/sanitizer-env.sh
ctest --test-dir build-san --output-on-failure --parallel "$(nproc)"
bash scripts/fuzz.sh "${FUZZ_SECONDS:-20}"
