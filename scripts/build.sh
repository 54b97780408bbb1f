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
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs" "$@"
