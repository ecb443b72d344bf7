#!/usr/bin/env bash
# Installs, as root, the Debian packages the project needs that are not installed yet, and makes
# the unprivileged user that runs the permission tests when ctest runs as root
# (scripts/run-unprivileged.sh). A second run only checks and returns at once.
set -euo pipefail

if [ "$(id -u)" -eq 0 ] && ! id -u strell-test >/dev/null 2>&1; then
  useradd --system --user-group --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin strell-test
fi

packages=(
  g++ clang libclang-rt-14-dev llvm cmake ninja-build ccache pkg-config git
  qtbase5-dev qtdeclarative5-dev qtquickcontrols2-5-dev qttools5-dev qttools5-dev-tools
  qml-module-qtquick2 qml-module-qtquick-controls qml-module-qtgraphicaleffects qml-module-qtqml-models2
  libqt5svg5-dev
  libavformat-dev libavcodec-dev libavfilter-dev libavutil-dev libswscale-dev libswresample-dev
  libarchive-dev zlib1g-dev libcivetweb-dev libboost-dev nettle-dev
  ffmpeg zsync curl nginx wrk xvfb xauth fonts-dejavu-core python3 tar gzip
  dbus dbus-daemon at-spi2-core python3-pyatspi gir1.2-atspi-2.0 iproute2 util-linux x11-utils
  openbox xdotool libxcb1-dev
  gdb btrfs-progs valgrind
  qttranslations5-l10n fonts-wqy-microhei
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg -s "$p" >/dev/null 2>&1; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "setup: missing packages: ${missing[*]}" >&2
  echo "setup: run this script as root to install them" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
