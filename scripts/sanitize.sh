#!/usr/bin/env bash
# Builds Zentaro and its tests under a sanitizer and runs the tests. Each kind has a build
# folder of its own, so the plain build in ./build is left as it is.
#
#   bash scripts/sanitize.sh asan [ctest arguments]   AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan
#   bash scripts/sanitize.sh tsan [ctest arguments]   ThreadSanitizer, in build-tsan
#
# ZENTARO_SANITIZE_TARGETS limits the build to some targets; each test carries its folder as
# label, so ctest's -L picks the matching tests, for example
#   ZENTARO_SANITIZE_TARGETS="test_platform test_shell" bash scripts/sanitize.sh tsan -L 'platform|shell'
#
# The suppression files in scripts/sanitizers/ name faults inside libraries we do not build
# (the Firebird engine, Qt, fontconfig), each with its reason; never one of our own.
set -euo pipefail
cd "$(dirname "$0")/.."

kind="${1:-}"
case "$kind" in
  asan) option=ZENTARO_SANITIZE_ADDRESS ;;
  tsan) option=ZENTARO_SANITIZE_THREAD ;;
  *) echo "usage: $0 asan|tsan [ctest arguments]" >&2; exit 2 ;;
esac
shift

targets=()
for target in ${ZENTARO_SANITIZE_TARGETS:-}; do
  targets+=(--target "$target")
done

# -O1 keeps the stacks of the reports readable at a bearable speed.
ZENTARO_BUILD_DIR="build-$kind" \
ZENTARO_CMAKE_ARGS="-D$option=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1" \
  bash scripts/build.sh "${targets[@]}"

supp="$PWD/scripts/sanitizers"
case "$kind" in
  asan)
    # Leaks are looked for; the engine's own allocations that live until the process ends
    # are suppressed by library in lsan.supp.
    export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
    export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
    ;;
  tsan)
    # Calls made by libraries not built with the sanitizer (Qt, the engine and its plugin, which
    # is unloaded at shut-down) are passed over; our own code is checked. The engine nests more
    # locks than the sanitizer's lock-order detector can follow, so that detector is off.
    export TSAN_OPTIONS="ignore_noninstrumented_modules=1:detect_deadlocks=0:suppressions=$supp/tsan.supp${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
    ;;
esac

cd "build-$kind"
ctest --output-on-failure -j "${JOBS:-$(nproc)}" "$@"
