#!/usr/bin/env bash
# Builds Quorvane with its tests and runs them: first a Release build, then a build under
# AddressSanitizer and UndefinedBehaviorSanitizer. The tests run on a private X server
# (Xvfb, no window manager), where the editor-window tests open the plug-in's editor in a real
# window; without a display those tests would only be skipped.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)

run_suite() {
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja "$@"
    cmake --build "$dir" --parallel "$jobs"
    # The suite runs on a private X server; the tests that pin down what happens without any
    # display (named "...WithoutDisplay...") skip there, so they run once more with none.
    (cd "$dir" && xvfb-run -a -s "-screen 0 1920x1080x24" \
        ctest --output-on-failure --parallel "$jobs" --timeout 600 -E WithoutDisplay)
    (cd "$dir" && env -u DISPLAY ctest --output-on-failure --parallel "$jobs" --timeout 600 -R WithoutDisplay)
}

run_suite build-release -DCMAKE_BUILD_TYPE=Release
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    run_suite build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_SANITIZE=ON
