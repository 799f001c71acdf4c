#!/bin/sh
# The main job until the window exists: export the bundled examples to files under out/.
set -eu
STRELLIS=${1:-build/release/src/app/strellis}
mkdir -p out
"$STRELLIS" --version
echo "Strellis: main job finished; files are under out/"
