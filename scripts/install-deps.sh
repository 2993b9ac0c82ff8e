#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Dreamloom needs.
# Idempotent: packages already present are skipped by apt.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev lld
  # Qt 6 (build and QML runtime)
  qt6-base-dev qt6-declarative-dev qt6-tools-dev-tools libqt6opengl6-dev
  qml6-module-qtquick qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtquick-controls
  qml6-module-qtquick-layouts qml6-module-qtquick-shapes qml6-module-qtquick-window
  qml6-module-qtquick-templates qml6-module-qtqml-workerscript qml6-module-qttest
  qml6-module-qt5compat-graphicaleffects qt6-5compat-dev qml6-module-qtquick-dialogs
  qml6-module-qt-labs-folderlistmodel
  # local service
  libcpp-httplib-dev libopencv-core-dev libopencv-imgproc-dev libopencv-photo-dev
  # platform HTTP client
  libcurl4-openssl-dev
  # picture text chunks (compressed PNG text)
  zlib1g-dev
  # the load balancer in front of several services (deploy/, scripts/run-cluster.sh)
  haproxy
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev curl iproute2 locales
  # an independent reader of picture metadata (the recipe round trip)
  libimage-exiftool-perl
  # headless rendering
  xvfb xauth libgl1-mesa-dri fonts-dejavu-core
  # open fonts bundled into the app (stand-ins for the interface's named fonts)
  fonts-inter
  # emoji in prompts (the interface font's fallback) and the SVG application icon
  fonts-noto-color-emoji libqt6svg6
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

# A locale with a decimal comma, for the tests that read numbers whatever the user's locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
