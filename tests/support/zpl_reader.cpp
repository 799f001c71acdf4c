#include "zpl_reader.h"

#include <QList>

#include <zlib.h>

namespace strellis::testing {

namespace {

quint16 Crc16(const QByteArray& data) {
    quint16 crc = 0;
    for (const char c : data) {
        crc ^= static_cast<quint16>(static_cast<quint8>(c) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<quint16>((crc << 1) ^ 0x1021)
                                 : static_cast<quint16>(crc << 1);
    }
    return crc;
}

int Number(const QByteArray& text, int fallback) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : fallback;
}

// "A,total,total,bytesPerRow,:Z64:data:crc" into an image, or an error.
QString ReadGraphic(const QByteArray& params, int printWidth, QImage& image) {
    const QList<QByteArray> parts = params.split(',');
    if (parts.size() < 5 || parts[0] != "A")
        return QStringLiteral("^GF is not of the A (ASCII) kind: ") +
               QString::fromLatin1(params.left(40));
    const int total = Number(parts[1], -1);
    const int count = Number(parts[2], -1);
    const int perRow = Number(parts[3], -1);
    if (total <= 0 || count != total || perRow <= 0 || total % perRow != 0)
        return QStringLiteral("^GF sizes do not agree: %1")
            .arg(QString::fromLatin1(params.left(40)));
    const QByteArray data = parts.mid(4).join(',');
    if (!data.startsWith(":Z64:"))
        return QStringLiteral("^GF data is not :Z64:");
    const int crcAt = data.lastIndexOf(':');
    if (crcAt <= 4)
        return QStringLiteral("^GF data has no CRC");
    const QByteArray text = data.mid(5, crcAt - 5);
    const QByteArray crcText = data.mid(crcAt + 1);
    bool ok = false;
    const uint crc = crcText.toUInt(&ok, 16);
    if (!ok || crcText.size() != 4 || crc != Crc16(text))
        return QStringLiteral("^GF CRC %1 does not match the data (%2)")
            .arg(QString::fromLatin1(crcText))
            .arg(Crc16(text), 4, 16, QLatin1Char('0'));
    const auto decoded =
        QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return QStringLiteral("^GF data is not base64");
    QByteArray bits(total, '\0');
    uLongf size = static_cast<uLongf>(total);
    if (uncompress(reinterpret_cast<Bytef*>(bits.data()), &size,
                   reinterpret_cast<const Bytef*>(decoded.decoded.constData()),
                   static_cast<uLong>(decoded.decoded.size())) != Z_OK ||
        size != static_cast<uLongf>(total))
        return QStringLiteral("^GF data does not inflate to %1 bytes").arg(total);
    const int height = total / perRow;
    const int width = printWidth > 0 && printWidth <= perRow * 8 ? printWidth : perRow * 8;
    image = QImage(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const auto* row = reinterpret_cast<const uchar*>(bits.constData()) + y * perRow;
        for (int x = 0; x < width; ++x)
            line[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    }
    return {};
}

} // namespace

ZplStream ReadZpl(const QByteArray& zpl) {
    ZplStream stream;
    qsizetype at = 0;
    while (true) {
        const qsizetype begin = zpl.indexOf("^XA", at);
        if (begin < 0)
            break;
        const qsizetype end = zpl.indexOf("^XZ", begin);
        if (end < 0) {
            stream.Error = QStringLiteral("a format has no ^XZ");
            return stream;
        }
        ZplFormat format;
        // Commands: '^' + two letters + parameters up to the next '^'.
        const QByteArray body = zpl.mid(begin + 3, end - begin - 3);
        for (const QByteArray& piece : body.split('^')) {
            const QByteArray command = piece.trimmed();
            if (command.size() < 2)
                continue;
            const QByteArray code = command.left(2);
            const QByteArray params = command.mid(2);
            const QList<QByteArray> values = params.split(',');
            if (code == "PW")
                format.PrintWidth = Number(params, -1);
            else if (code == "LL")
                format.LabelLength = Number(params, -1);
            else if (code == "LH") {
                format.HomeX = Number(values.value(0), 0);
                format.HomeY = Number(values.value(1), 0);
            } else if (code == "MD")
                format.Darkness = Number(params, -1000);
            else if (code == "PR")
                format.Speed = Number(values.value(0), -1000);
            else if (code == "PQ")
                format.Quantity = Number(values.value(0), 1);
            else if (code == "FO") {
                format.FieldX = Number(values.value(0), 0);
                format.FieldY = Number(values.value(1), 0);
            } else if (code == "GF") {
                ++format.Graphics;
                if (const QString error = ReadGraphic(params, format.PrintWidth, format.Dots);
                    !error.isEmpty() && stream.Error.isEmpty())
                    stream.Error = error;
            } else if (code != "FS" && stream.Error.isEmpty()) {
                stream.Error = QStringLiteral("unexpected command ^") + QString::fromLatin1(code);
            }
        }
        stream.Formats.push_back(format);
        at = end + 3;
    }
    if (stream.Formats.empty() && stream.Error.isEmpty())
        stream.Error = QStringLiteral("no ^XA ... ^XZ format");
    return stream;
}

} // namespace strellis::testing
