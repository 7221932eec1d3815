#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDSP_BUILD_TESTS=OFF
cmake --build "$top/build" --target KorvaneDsp
exec "$top/build/KorvaneDsp" "$@"
