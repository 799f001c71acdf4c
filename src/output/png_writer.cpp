#include "output/png_writer.h"

#include "graphics/library_messages.h"

#include <QIODevice>
#include <QImage>
#include <QSysInfo>

#include <csetjmp>
#include <png.h>

namespace strellis::output {

namespace {

// zlib level 3 with the "up" filter: several times faster than the adaptive filters at the
// default level, and files of about the same size for label pages.
constexpr int kCompressionLevel = 3;

void WriteToDevice(png_structp png, png_bytep data, size_t length) {
    auto* device = static_cast<QIODevice*>(png_get_io_ptr(png));
    if (device->write(reinterpret_cast<const char*>(data), static_cast<qint64>(length)) !=
        static_cast<qint64>(length))
        png_error(png, "write failed");
}

void FlushDevice(png_structp) {}

// libpng reports errors by longjmp; everything between setjmp and a jump is plain data.
bool WriteImage(png_structp png, png_infop info, const QImage& image, bool alpha) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()),
                 static_cast<png_uint_32>(image.height()), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0)
        png_set_pHYs(png, info, static_cast<png_uint_32>(image.dotsPerMeterX()),
                     static_cast<png_uint_32>(image.dotsPerMeterY()), PNG_RESOLUTION_METER);
    png_set_compression_level(png, kCompressionLevel);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_write_info(png, info);
    // The pixels are 32-bit words 0xAARRGGBB: bytes B, G, R, A on little-endian machines.
    const bool little = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    if (little)
        png_set_bgr(png);
    else if (alpha)
        png_set_swap_alpha(png);
    if (!alpha)
        png_set_filler(png, 0, little ? PNG_FILLER_AFTER : PNG_FILLER_BEFORE);
    for (int y = 0; y < image.height(); ++y)
        png_write_row(png, image.constScanLine(y));
    png_write_end(png, info);
    return true;
}

} // namespace

bool WritePng(const QImage& source, QIODevice& device) {
    if (source.isNull())
        return false;
    const bool alpha = source.hasAlphaChannel();
    const QImage::Format format = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    const QImage image = source.format() == format ? source : source.convertToFormat(format);
    // libpng's messages are collected for the caller's own, never printed.
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, CollectPngError, CollectPngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    bool ok = false;
    if (info) {
        png_set_write_fn(png, &device, WriteToDevice, FlushDevice);
        ok = WriteImage(png, info, image, alpha);
    }
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return ok;
}

} // namespace strellis::output
