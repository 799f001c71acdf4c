#include "graphics/library_messages.h"

#include <png.h>
#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace strellis {

namespace {

thread_local LibraryMessages* tInnermost = nullptr;

void AddTiffMessage(const char* module, const char* format, va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    const QString message = QString::fromLocal8Bit(text);
    LibraryMessages::Add(module && *module
                             ? QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(module), message)
                             : message);
}

// The pixels are not kept: one row is read after another into the same buffer.
bool ReadAllRows(png_structp png, png_infop info, std::vector<png_byte>& row) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    row.resize(png_get_rowbytes(png, info));
    const png_uint_32 height = png_get_image_height(png, info);
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, row.data(), nullptr);
    png_read_end(png, nullptr);
    return true;
}

struct PngSource {
    const QByteArray* bytes;
    qsizetype at = 0;
};

void ReadFromBytes(png_structp png, png_bytep data, size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (static_cast<size_t>(source->bytes->size() - source->at) < length)
        png_error(png, "cut short");
    std::memcpy(data, source->bytes->constData() + source->at, length);
    source->at += static_cast<qsizetype>(length);
}

} // namespace

void RouteLibraryMessages() {
    static const bool routed = [] {
        TIFFSetErrorHandler(AddTiffMessage);
        TIFFSetWarningHandler(AddTiffMessage);
        return true;
    }();
    (void)routed;
}

LibraryMessages::LibraryMessages() : FOuter(tInnermost) {
    tInnermost = this;
}

LibraryMessages::~LibraryMessages() {
    tInnermost = FOuter;
}

void LibraryMessages::Add(const QString& message) {
    if (!tInnermost)
        return;
    if (!tInnermost->FText.isEmpty())
        tInnermost->FText += QLatin1Char('\n');
    tInnermost->FText += message;
}

void CollectPngError(png_struct_def* png, const char* message) {
    LibraryMessages::Add(QString::fromLocal8Bit(message));
    png_longjmp(png, 1);
}

void CollectPngWarning(png_struct_def*, const char* message) {
    LibraryMessages::Add(QString::fromLocal8Bit(message));
}

bool CheckPng(const QByteArray& bytes, QString* error) {
    LibraryMessages messages;
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, CollectPngError, CollectPngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    PngSource source{&bytes};
    std::vector<png_byte> row;
    bool whole = false;
    if (info) {
        png_set_read_fn(png, &source, ReadFromBytes);
        whole = ReadAllRows(png, info, row);
    }
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!whole && error)
        *error = messages.First().isEmpty() ? QStringLiteral("the PNG data are damaged")
                                            : messages.First();
    return whole;
}

} // namespace strellis
