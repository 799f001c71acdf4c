#!/bin/sh
# The main job until the window exists: export the bundled example projects to PDF and PNG
# files under out/.
set -eu
STRELLIS=${1:-build/release/src/app/strellis}
rm -rf out
mkdir -p out
"$STRELLIS" --version
for project in examples/*.kzt7; do
    name=$(basename "$project" .kzt7)
    "$STRELLIS" export "$project" -o "out/$name" --format pdf --mode all
    "$STRELLIS" export "$project" -o "out/$name" --format png --mode page --dpi 150
done
echo "Strellis: the example labels are under out/ (one PDF and PNG pages per example)."
