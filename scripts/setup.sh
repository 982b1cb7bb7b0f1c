#!/usr/bin/env bash
# Installs, from Debian's packages, whatever TARVO needs that this machine
# does not have yet. Safe to run again.
#   setup.sh --run   only what building and running TARVO need
#   setup.sh         that and the tools of the tests and benchmarks too
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  # libxcb: the X display is tried before Qt opens it.
  libxcb1-dev
  fonts-dejavu-core fonts-liberation
  # The icon theme's index: without it every icon the file dialog asks for
  # (one for each file it lists) is looked for in each of the theme's
  # hundreds of folders, and typing in the dialog lags by seconds.
  gtk-update-icon-cache
)
if [ "${1:-}" != "--run" ]; then
  packages+=(
    libgtest-dev libbenchmark-dev
    clang-format xvfb xauth x11-utils xdotool xclip openbox strace imagemagick ripgrep
    dbus at-spi2-core orca python3-pyatspi gir1.2-atspi-2.0
    desktop-file-utils appstream dpkg-dev file lintian
    clang libclang-rt-14-dev
  )
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The default theme writes its index only when the tool was there before the
# theme was set up, which is not so when Qt brought the theme in first.
theme=/usr/share/icons/hicolor
if [ -f "$theme/index.theme" ] && [ ! -f "$theme/icon-theme.cache" ]; then
  echo "Indexing the icon theme $theme"
  $sudo gtk-update-icon-cache --force --quiet "$theme"
fi
