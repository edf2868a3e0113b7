#!/usr/bin/env bash
# The sanitizer check: builds the whole project with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, with the fuzz targets, in ./build-san; runs every test there (the
# fuzz targets replay their committed corpora as tests, so a known crashing input fails the check),
# then runs each fuzz target briefly. What a brief random run newly finds is printed and kept in
# build-san/fuzz-findings/ for triage, but does not fail the check: a random discovery is not a
# regression of the change under test, and the check must give the same answer every run.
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
if ! bash scripts/fuzz.sh "${FUZZ_SECONDS:-20}"; then
  echo "check-sanitizers: NEW FUZZ FINDINGS (kept in build-san/fuzz-findings/): add each to its" \
    "target's corpus under fuzz/ and mend it" >&2
fi
