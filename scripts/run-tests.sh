#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test (Qt offscreen).
#
# Every test program runs its tests in an order shuffled with one seed,
# printed before the tests run and again when one fails; with
# GTEST_RANDOM_SEED=<seed> in the environment the script runs them in that
# order again.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELL_SANITIZE=ON -DVELL_REFRESH_SAMPLES=ON
cmake --build build-test
cd build-test
seed=${GTEST_RANDOM_SEED:-0}
# GoogleTest takes seeds 1 to 99999; 0 would have it pick one from the clock.
if [ "$seed" = 0 ]; then seed=$(((RANDOM << 15 | RANDOM) % 99999 + 1)); fi
export GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=$seed
echo "Test order shuffled with seed $seed (GTEST_RANDOM_SEED=$seed scripts/run-tests.sh runs it again)"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 300 -j "$(nproc)" || {
    status=$?
    echo "Tests failed; their order was shuffled with seed $seed (GTEST_RANDOM_SEED=$seed scripts/run-tests.sh)"
    exit "$status"
}
