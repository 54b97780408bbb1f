#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Zentaro needs.
# Safe to run again: packages already present are left as they are.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-networkauth-dev qt6-svg-dev
  qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools libqt6opengl6-dev libgl-dev
  qt6-qpa-plugins qt6-image-formats-plugins qt6-translations-l10n
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
  libjpeg62-turbo-dev zlib1g-dev libzip-dev libcurl4-openssl-dev libsane-dev sane-utils
  libxlsxwriter-dev qtkeychain-qt6-dev
  iso-codes python3-pyftpdlib
  libgtest-dev libgmock-dev
  fonts-dejavu-core fonts-liberation2 poppler-utils xvfb xauth
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
  else
    echo "setup: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
    exit 1
  fi
fi

export DEBIAN_FRONTEND=noninteractive
echo "setup: installing ${missing[*]}"
if ! $SUDO apt-get update -qq; then
  echo "setup: apt-get update failed; check the network and the package sources" >&2
  exit 1
fi
if ! $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/tmp/zentaro-setup.log 2>&1; then
  tail -n 30 /tmp/zentaro-setup.log >&2
  echo "setup: could not install the packages above (full log: /tmp/zentaro-setup.log)" >&2
  exit 1
fi
