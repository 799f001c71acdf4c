// The ECI designator of QR Code: UTF-8 text beyond ASCII carries ECI 000026 so that readers
// take its bytes as UTF-8; ASCII text is encoded exactly as before.
#include "barcode/barcode_x.h"
#include "barcode/encoder_registry.h"
#include "barcode/symbologies/qrcode.h"
#include "support/barcode_check.h"

#include <ZXing/ReadBarcode.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace strellis::barcode {
namespace {

constexpr double kModule = 0.02;

std::unique_ptr<TQRCode> BuildQR(const QString& data, TQRCodeEncoding encoding = qrecdAuto) {
    TBarcodeOptions options;
    options.BarcodeSymbology = bsQRCode;
    options.BarWidth = kModule;
    options.QRCodeEncoding = encoding;
    auto encoder = BuildQRCodeEncoder(bsQRCode, options, data);
    auto* qr = dynamic_cast<TQRCode*>(encoder.release());
    qr->MakeBarcode();
    return std::unique_ptr<TQRCode>(qr);
}

QStringList Rows(const TQRCode& qr) {
    QStringList rows;
    for (const QVector<bool>& row : qr.Matrix()) {
        QString text;
        for (bool dark : row)
            text += dark ? QLatin1Char('1') : QLatin1Char('0');
        rows << text;
    }
    return rows;
}

struct Read {
    bool ok = false;
    bool hasEci = false;
    std::string text;
};

// zxing-cpp's reading of a picture, with whether it found an ECI designator.
Read ReadZxing(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_Grayscale8);
    ZXing::ImageView view(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::Lum,
                          static_cast<int>(image.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    return {result.isValid(), result.isValid() && result.hasECI(), result.text()};
}

// zbarimg's reading of a saved picture with its default settings ("" when it reads nothing).
QString ReadZbar(const QString& path) {
    QProcess process;
    process.start(QStandardPaths::findExecutable(QStringLiteral("zbarimg")),
                  {QStringLiteral("--raw"), QStringLiteral("-q"), path});
    if (!process.waitForFinished(30000))
        return {};
    QString text = QString::fromUtf8(process.readAllStandardOutput());
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

} // namespace

// The matrices of the encoder before the ECI designator was written: ASCII text in the
// alphanumeric and byte modes.
TEST(QRCodeEci, AsciiTextIsEncodedAsBefore) {
    const QStringList hello = {
        "111111100010101111111", "100000101010101000001", "101110101011001011101",
        "101110100000101011101", "101110101111101011101", "100000101110001000001",
        "111111101010101111111", "000000001000000000000", "110100110011101110110",
        "111011001011000010001", "101000100101011001010", "101111011100111100111",
        "000111110111001110101", "000000001000011010111", "111111101001101100101",
        "100000100010001101000", "101110100110111101101", "101110101010011101011",
        "101110100011011101001", "100000101011100011001", "111111101010010101000",
    };
    const QStringList url = {
        "1111111000101100101111111", "1000001010100111101000001", "1011101000001010001011101",
        "1011101011101111001011101", "1011101001000100101011101", "1000001011011011001000001",
        "1111111010101010101111111", "0000000001110010100000000", "1111101111010100010101010",
        "0101000000101100010100010", "0010001110100111100101011", "1100010010001011101100001",
        "1101101011101111011010111", "1000010111000000100101010", "1000111100111001001111011",
        "1001000110010011111110001", "1000101100111100111110100", "0000000011101111100011000",
        "1111111011000110101010111", "1000001001101010100011011", "1011101011100111111110100",
        "1011101011111001011011111", "1011101011000101000001101", "1000001011100000110111001",
        "1111111010010100011111111",
    };
    auto qr = BuildQR(QStringLiteral("HELLO WORLD"));
    EXPECT_EQ(qr->UsedEci, -1);
    EXPECT_EQ(Rows(*qr), hello);
    qr = BuildQR(QStringLiteral("https://example.com/a?b=1"));
    EXPECT_EQ(qr->UsedEci, -1);
    EXPECT_EQ(Rows(*qr), url);
}

TEST(QRCodeEci, TextBeyondAsciiIsMarkedUtf8) {
    struct Case {
        const char* text; // UTF-8
        TQRCodeEncoding encoding;
        int eci;
    };
    const Case cases[] = {
        {"Caf\xc3\xa9 Cr\xc3\xa8me", qrecdAuto, 26},
        {"Caf\xc3\xa9 Cr\xc3\xa8me", qrecdByte, 26},
        {"\xce\x91\xce\xb8\xce\xae\xce\xbd\xce\xb1 \xe2\x82\xac 12", qrecdAuto, 26},
        {"M\xc3\xbcller 0123456789", qrecdAuto, 26},
        // Kanji mode is Shift JIS, the user's choice: no UTF-8 designator.
        {"\xe7\x82\xb9\xe8\x8c\x97", qrecdKanji, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto qr = BuildQR(QString::fromUtf8(c.text), c.encoding);
        EXPECT_EQ(qr->UsedEci, c.eci);
        const Read read = ReadZxing(testing::RenderBars(qr->Bars, kModule, 4, 4));
        ASSERT_TRUE(read.ok);
        EXPECT_EQ(read.hasEci, c.eci >= 0);
        EXPECT_EQ(read.text, c.text);
    }
    // An ECI asked for is written whatever the text.
    TQRCode asked;
    asked.BarWidth = kModule;
    asked.EciNumber = 3;
    asked.SetCode(QStringLiteral("plain"));
    asked.MakeBarcode();
    EXPECT_EQ(asked.UsedEci, 3);
    const Read read = ReadZxing(testing::RenderBars(asked.Bars, kModule, 4, 4));
    EXPECT_TRUE(read.hasEci);
    EXPECT_EQ(read.text, "plain");
}

// Accented names drawn by the component read back right with zxing-cpp and with zbar's default
// settings, which takes bytes without a designator as another character set.
TEST(QRCodeEci, AccentedNamesReadBackWithBothReaders) {
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty());
    QTemporaryDir dir;
    const char* const names[] = {
        "Caf\xc3\xa9 Cr\xc3\xa8me",
        "Jos\xc3\xa9 Mu\xc3\xb1oz",
        "Fran\xc3\xa7oise L\xc3\xa9vy",
        "J\xc3\xbcrgen Stra\xc3\x9f"
        "e",
        "\xc3\x85sa \xc3\x98stergaard",
        "Zo\xc3\xab No\xc3\xabl",
        "\xc5\x81ukasz \xc5\xbb\xc3\xb3\xc5\x82w",
    };
    int index = 0;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        TBarcodeX component;
        component.SetSymbology(bsQRCode);
        component.SetBarWidth(0.02);
        component.SetCode(QString::fromUtf8(name));
        const QImage image = testing::RenderComponent(component, 300);
        const Read read = ReadZxing(image);
        ASSERT_TRUE(read.ok);
        EXPECT_TRUE(read.hasEci);
        EXPECT_EQ(read.text, name);
        const QString path = dir.filePath(QStringLiteral("name%1.png").arg(index++));
        ASSERT_TRUE(image.save(path));
        EXPECT_EQ(ReadZbar(path).toStdString(), name);
    }
}

} // namespace strellis::barcode
