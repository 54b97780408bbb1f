#!/usr/bin/env bash
# Builds Zentaro and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh --target zentaro
exec ./build/zentaro
