#pragma once
// Reads ZPL label formats back into pictures, as a printer would: the compressed graphic field
// is checked (CRC), decoded (base64), inflated and turned into black and white pixels, so that
// tests can decode and measure what a printer would print.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <vector>

namespace strellis::testing {

struct ZplFormat {
    int PrintWidth = -1;  // ^PW, -1 when absent
    int LabelLength = -1; // ^LL
    int HomeX = 0;        // ^LH
    int HomeY = 0;
    int Darkness = -1000; // ^MD, -1000 when absent
    int Speed = -1000;    // ^PR
    int Quantity = 1;     // ^PQ
    int FieldX = 0;       // ^FO of the graphic field
    int FieldY = 0;
    int Graphics = 0; // graphic fields in the format
    QImage Dots;      // the last graphic field: black dots on white (Format_RGB32)
};

struct ZplStream {
    std::vector<ZplFormat> Formats;
    QString Error; // the first thing that is wrong, empty when all reads well
};

// Reads every ^XA ... ^XZ format of `zpl`.
ZplStream ReadZpl(const QByteArray& zpl);

} // namespace strellis::testing
