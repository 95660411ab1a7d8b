#!/usr/bin/env bash
# Installs the Debian packages that building and testing Quorvane needs. Run as root.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config patch
    juce-modules-source juce-tools
    libcurl4-openssl-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libxcomposite-dev libxtst-dev libasound2-dev
    libgtest-dev libgmock-dev
    xvfb xauth xsettingsd
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
