#!/usr/bin/env bash
# bench/serve_bench.sh: builds qx-serve and serve_bench (optimised, in
# build-serve-bench/) and prints requests per second and p50/p99 latency of
# word look-ups at 1, 8 and 64 loopback connections, REQUESTS per level
# (default 20000), against the bundled database. Traffic stays on
# 127.0.0.1; the server is started and stopped by serve_bench itself.
#
#   bench/serve_bench.sh [REQUESTS] [--threads N]
set -euo pipefail
cd "$(dirname "$0")/.."
requests="${1:-20000}"
shift || true
build=build-serve-bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j 4 --target serve_bench qx-serve dict >/dev/null
echo "machine: $(nproc) cores, $(uname -sr); server threads: default unless given"
"$build/tools/serve/serve_bench" --serve "$build/tools/serve/qx-serve" \
  --db "$build/dict" --requests "$requests" "$@"
