#!/usr/bin/env bash
# Installs the Debian 12 packages that the programs, tests and benchmarks use.
# Idempotent: only what is missing is fetched.
set -euo pipefail

packages=(
    # toolchain
    build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev ccache mold
    # Qt 6: widgets, printing, serial ports, Modbus
    qt6-base-dev qt6-serialport-dev qt6-serialbus-dev libgl-dev
    # charts
    libqcustomplot-dev
    # run files: embedded Firebird 3
    libfbclient2 firebird3.0-server-core firebird-dev firebird3.0-utils
    # workbooks, settings, XML, images
    libxlsxwriter-dev libgsf-1-dev libfreexl-dev libminizip-dev libsimpleini-dev libpugixml-dev libgif-dev
    # chart metafiles (EMF, WMF)
    libuemf-dev
    # file association
    shared-mime-info desktop-file-utils
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev libmodbus-dev socat poppler-utils emf2svg libwmf-bin
    # wmf2svg draws no text without the fonts its library only recommends
    fonts-urw-base35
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

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
