#pragma once
// PNG files written straight through libpng with settings chosen for label pages: large,
// mostly white pictures that must be written quickly.

class QImage;
class QIODevice;

namespace strellis::output {

// Writes `image` to `device` as an 8-bit RGB PNG (RGBA when the image has an alpha channel)
// with its resolution; false when the picture is empty or a write fails.
bool WritePng(const QImage& image, QIODevice& device);

} // namespace strellis::output
