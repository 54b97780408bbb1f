#!/usr/bin/env bash
# Installs what is missing, then configures and builds Zentaro in ./build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
# The compiler cache lives outside the tree; precompiled headers need these allowances.
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/zentaro-ccache}"
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
# Paths below the tree are hashed relative to it, so other clones and worktrees share the cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
jobs="${JOBS:-$(nproc)}"
# ZENTARO_BUILD_DIR picks another build folder; ZENTARO_CMAKE_ARGS adds options to the
# configure step (the CI sets -DZENTARO_WARNINGS_AS_ERRORS=ON, scripts/sanitize.sh a sanitizer).
build_dir="${ZENTARO_BUILD_DIR:-build}"
read -r -a cmake_args <<< "${ZENTARO_CMAKE_ARGS:-}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "${cmake_args[@]}" >/dev/null
cmake --build "$build_dir" -j "$jobs" "$@"
