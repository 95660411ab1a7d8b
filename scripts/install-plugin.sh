#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the Release plug-in and its tools, installs Quorvane.vst3
# into ~/.vst3, renders a short test signal through the installed bundle and takes a screenshot
# of its editor opened through the VST3 view.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-dependencies.sh

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build-release --parallel "$(nproc)" --target Quorvane_VST3 QuorvaneHost QuorvaneEditorShot \
    QuorvaneGallery QuorvaneBenchmark QuorvaneStateFuzz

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

# Open the installed plug-in's editor in a real window (on a private X server, so no desktop is
# needed) while audio runs, and keep a picture of it.
shot="$PWD/build-release/renders/quorvane-editor.png"
echo
xvfb-run -a -s "-screen 0 1920x1080x24" \
    build-release/tools/editorwindow/QuorvaneEditorShot "$installed" --output "$shot" --seconds 2
