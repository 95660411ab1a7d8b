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
    # An XSETTINGS daemon names a theme on that server: without one, JUCE forks gsettings to ask,
    # and a child forked while another thread holds AddressSanitizer's allocator lock spins forever.
    (cd "$dir" && xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
        printf "Net/ThemeName \"Adwaita\"\n" > xsettingsd.conf
        xsettingsd -c xsettingsd.conf > /dev/null 2>&1 &
        settingsDaemon=$!
        trap "kill $settingsDaemon 2> /dev/null" EXIT
        sleep 0.5
        ctest --output-on-failure --parallel "$0" --timeout 600 -E WithoutDisplay' "$jobs")
    (cd "$dir" && env -u DISPLAY ctest --output-on-failure --parallel "$jobs" --timeout 600 -R WithoutDisplay)
}

run_suite build-release -DCMAKE_BUILD_TYPE=Release
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    run_suite build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_SANITIZE=ON
