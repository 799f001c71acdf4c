#!/bin/sh
# Installs every Debian 12 package Strellis needs to build, test and benchmark.
# Safe to run again: packages already present are skipped.
set -eu

PACKAGES="
build-essential cmake ninja-build pkg-config ccache clang-format
qt6-base-dev qt6-base-dev-tools libqt6svg6-dev qt6-image-formats-plugins libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-odbc
libgl-dev
zlib1g-dev libpng-dev libtiff-dev libgsf-1-dev libfreexl-dev libzip-dev mdbtools-dev libgif-dev libsqlite3-dev
libgtest-dev libgmock-dev libbenchmark-dev wrk time curl
libzxing-dev libzint-dev zbar-tools
poppler-utils python3-olefile clang libclang-rt-14-dev libcups2-dev
postgresql libsqliteodbc unixodbc cups-daemon cups-client libcpp-httplib-dev
fonts-dejavu-core fonts-noto-cjk fonts-thai-tlwg fonts-noto-core
xvfb xauth imagemagick x11-utils glabels-data shared-mime-info desktop-file-utils
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

echo "Installing:$missing" >&2
$SUDO apt-get update -q
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends $missing
