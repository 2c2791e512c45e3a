#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build git pkg-config ccache lld
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-charts-dev
  libqt6opengl6-dev libgl-dev
  libquazip1-qt6-dev zlib1g-dev libzstd-dev
  libxlsxwriter-dev libfreexl-dev
  libgtest-dev googletest
  fonts-noto-cjk xvfb xauth openbox
  poppler-utils
  qt6-translations-l10n
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
else
  SUDO=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
