#!/bin/sh
# Takes the README's pictures of the two main windows off screen and stores them in docs/.
# Builds first, like `make run`; takes about a minute (Quelbo+ records a one-minute Demo Mode run).
set -eu
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
cmake -S . -B "$BUILD" -G Ninja >/dev/null
cmake --build "$BUILD" --target screenshots
mkdir -p docs
QT_QPA_PLATFORM=offscreen "$BUILD/tests/helpers/screenshots" docs
echo "docs/quelbo-plus.png and docs/quelbo-calc-plus.png written"
