#!/bin/sh
# The main job. With a display (DISPLAY or WAYLAND_DISPLAY set) it starts the label designer
# with an example project open; without one it says so and exports the bundled example
# projects to PDF and PNG files under out/.
set -eu
STRELLIS=${1:-build/release/src/app/strellis}
DESIGNER=${2:-build/release/src/design/strellis-designer}
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$DESIGNER" ]; then
    echo "Strellis: starting the designer with examples/price-labels.kzt7"
    exec "$DESIGNER" examples/price-labels.kzt7
fi
echo "Strellis: no display (DISPLAY and WAYLAND_DISPLAY are empty), so the designer is not started;"
echo "exporting the example labels with the command line instead."
rm -rf out
mkdir -p out
"$STRELLIS" --version
for project in examples/*.kzt7; do
    name=$(basename "$project" .kzt7)
    "$STRELLIS" export "$project" -o "out/$name" --format pdf --mode all
    "$STRELLIS" export "$project" -o "out/$name" --format png --mode page --dpi 150
done
echo "Strellis: the example labels are under out/ (one PDF and PNG pages per example)."
