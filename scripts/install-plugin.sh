#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the Release plug-in, installs Quorvane.vst3 into
# ~/.vst3 and renders a short test signal through the installed bundle.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-dependencies.sh

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build-release --parallel "$(nproc)" --target Quorvane_VST3 QuorvaneHost

installed="$HOME/.vst3/Quorvane.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$installed"
cp -r build-release/Quorvane_artefacts/Release/VST3/Quorvane.vst3 "$HOME/.vst3/"
echo "Installed $installed"

# Load the installed bundle in the test host: list what a host sees, then render generated
# noise bursts through it so the granular echoes can be heard.
render="$PWD/build-release/renders/quorvane-demo.wav"
echo
build-release/tools/QuorvaneHost "$installed" --list --render "$render" --seconds 4
