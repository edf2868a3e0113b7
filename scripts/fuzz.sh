#!/usr/bin/env bash
# Runs every fuzz target (fuzz/) for the given number of seconds each, one after another.
#   scripts/fuzz.sh SECONDS [TARGET...]
# Needs the sanitizer build (scripts/check-sanitizers.sh builds it in build-san; BUILD_DIR chooses
# another). New inputs go to build-san/fuzz-work/<target> (the committed seeds in fuzz/corpus/ are
# only read); an input that makes a target fail is written to build-san/fuzz-findings/ and the
# script ends with status 1 naming it. Commit such an input to fuzz/corpus/<target>/ once mended.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:?usage: scripts/fuzz.sh SECONDS [TARGET...]}"
shift
build="${BUILD_DIR:-build-san}"
source scripts/sanitizer-env.sh
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for d in fuzz/corpus/*/; do targets+=("$(basename "$d")"); done
fi
mkdir -p "$build/fuzz-findings"
failed=()
for t in "${targets[@]}"; do
  exe="$build/fuzz/$t"
  [ -x "$exe" ] || { echo "fuzz.sh: $exe is not built (scripts/check-sanitizers.sh builds it)" >&2; exit 2; }
  mkdir -p "$build/fuzz-work/$t"
  echo "== $t: ${seconds}s"
  if ! "$exe" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2560 -max_len=65536 -print_final_stats=1 \
      -artifact_prefix="$build/fuzz-findings/$t-" "$build/fuzz-work/$t" "fuzz/corpus/$t" 2>"$build/fuzz-work/$t.log"; then
    tail -n 60 "$build/fuzz-work/$t.log" >&2
    failed+=("$t")
  else
    grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb|cov: " "$build/fuzz-work/$t.log" | tail -n 3
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: failed: ${failed[*]} (inputs in $build/fuzz-findings/)" >&2
  exit 1
fi
