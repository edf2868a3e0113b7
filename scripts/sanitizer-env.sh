# Sourced by check-sanitizers.sh and fuzz.sh: how the sanitizer runtimes report.
#  - any finding ends the program with an error and a symbolized stack;
#  - leaks are reported too (the suite has none, and none inside the system libraries it uses, so no
#    leak is suppressed).
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:halt_on_error=1:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
if command -v llvm-symbolizer >/dev/null; then export ASAN_SYMBOLIZER_PATH="$(command -v llvm-symbolizer)"; fi
