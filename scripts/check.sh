#!/usr/bin/env bash
# Everything CI checks, in order: set-up and build (scripts/setup.sh), the test suite,
# formatting, then the whole suite again built with AddressSanitizer and
# UndefinedBehaviorSanitizer. Usage: scripts/check.sh
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
ctest --test-dir build --output-on-failure -j 2

scripts/check-format.sh

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRO_SANITIZE=ON \
    -DTAVRO_BUILD_BENCH=OFF
cmake --build build-asan -j "$(nproc)"
ctest --test-dir build-asan --output-on-failure -j 2
