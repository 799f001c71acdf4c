// QR Code: zxing-cpp reads what we build in every mode, level, mask and at the version
// limits; mode choice, version choice and capacities checked against the standard's values.
#include "barcode/barcode_options.h"
#include "barcode/barcode_x.h"
#include "barcode/encoder_registry.h"
#include "barcode/symbologies/qrcode.h"
#include "support/barcode_check.h"

#include <gtest/gtest.h>

#include <zint.h>

namespace strellis::barcode {
namespace {

using testing::DecodeImage;
using testing::RenderBars;

constexpr double kModule = 0.02;

std::unique_ptr<TQRCode> BuildQR(const QString& data, TQRCodeEncoding encoding = qrecdAuto,
                                 TQRCodeErrorCorrectionLevel level = qrlL,
                                 TQRCodeVersion version = qrvAuto) {
    TBarcodeOptions options;
    options.BarcodeSymbology = bsQRCode;
    options.BarWidth = kModule;
    options.QRCodeEncoding = encoding;
    options.QRCodeErrorCorrectionLevel = level;
    options.QRCodeVersion = version;
    auto encoder = BuildQRCodeEncoder(bsQRCode, options, data);
    auto* qr = dynamic_cast<TQRCode*>(encoder.release());
    qr->MakeBarcode();
    return std::unique_ptr<TQRCode>(qr);
}

testing::Decoded Decode(const TQRCode& qr, int pixels = 3) {
    return DecodeImage(RenderBars(qr.Bars, kModule, pixels, 4), "QRCode");
}

QString SegmentModes(const TQRCode& qr) {
    static const char* const kNames[] = {"N", "A", "B", "K"};
    QString text;
    for (const auto& segment : qr.Segments)
        text += QLatin1String(kNames[segment.mode]) + QString::number(segment.values.size()) +
                QLatin1Char(' ');
    return text.trimmed();
}

TEST(QRCodeTest, EveryModeAndLevelIsRead) {
    struct Case {
        const char* data; // UTF-8
        TQRCodeEncoding encoding;
        const char* segments;
    };
    const Case cases[] = {
        {"01234567", qrecdAuto, "N8"},
        {"HELLO WORLD", qrecdAuto, "A11"},
        {"hello", qrecdAuto, "B5"},
        {"Grüße aus Köln", qrecdAuto, "B17"},
        {"a1234567890", qrecdAuto, "B1 N10"},
        {"ABCDEFGHIJKL0123456789012345", qrecdAuto, "A12 N16"},
        {"0123456789", qrecdByte, "B10"},
        {"HELLO 123", qrecdAlphaNumeric, "A9"},
        {"314159265358979", qrecdNumeric, "N15"},
        {"\xe7\x82\xb9\xe8\x8c\x97\xe6\x97\xa5\xe6\x9c\xac", qrecdKanji, "K4"},
    };
    const TQRCodeErrorCorrectionLevel levels[] = {qrlL, qrlM, qrlQ, qrlH};
    for (const Case& c : cases) {
        for (TQRCodeErrorCorrectionLevel level : levels) {
            SCOPED_TRACE(std::string(c.data) + " level " + std::to_string(level));
            auto qr = BuildQR(QString::fromUtf8(c.data), c.encoding, level);
            EXPECT_EQ(SegmentModes(*qr).toStdString(), c.segments);
            const auto decoded = Decode(*qr);
            ASSERT_TRUE(decoded.ok);
            EXPECT_EQ(decoded.text, c.data);
        }
    }
}

TEST(QRCodeTest, EveryMaskIsRead) {
    for (int mask = 0; mask < 8; ++mask) {
        TQRCode qr;
        qr.BarWidth = kModule;
        qr.QRCodeVersion = 7; // with version information
        qr.QRCodeErrorCorrectionLevel = 2;
        qr.ForcedMask = mask;
        qr.SetCode(QStringLiteral("Mask test https://example.org/0123456789"));
        qr.MakeBarcode();
        EXPECT_EQ(qr.SelectedMask, mask);
        const auto decoded = Decode(qr);
        ASSERT_TRUE(decoded.ok) << "mask " << mask;
        EXPECT_EQ(decoded.text, "Mask test https://example.org/0123456789");
    }
}

TEST(QRCodeTest, VersionChoice) {
    // Smallest version that fits when the version is automatic.
    auto small = BuildQR(QStringLiteral("01234567"));
    EXPECT_EQ(small->SelectedVersion, 1);
    EXPECT_EQ(small->Matrix().size(), 21);
    EXPECT_NEAR(small->Bars.BarsSize().Width, 21 * kModule, 1e-6);

    // A preferred version larger than needed is used; a smaller one grows.
    auto seven = BuildQR(QStringLiteral("HELLO"), qrecdAuto, qrlM, qrvV07);
    EXPECT_EQ(seven->SelectedVersion, 7);
    EXPECT_EQ(Decode(*seven).text, "HELLO");
    auto grown = BuildQR(QString(100, QLatin1Char('x')), qrecdAuto, qrlL, qrvV02);
    EXPECT_EQ(grown->SelectedVersion, 5); // 100 bytes: version 5-L holds 106
    EXPECT_EQ(Decode(*grown).text, std::string(100, 'x'));

    auto forty = BuildQR(QStringLiteral("version forty"), qrecdAuto, qrlH, qrvV40);
    EXPECT_EQ(forty->SelectedVersion, 40);
    EXPECT_EQ(forty->Matrix().size(), 177);
    EXPECT_EQ(Decode(*forty, 4).text, "version forty");
}

TEST(QRCodeTest, LargestVersionFullAndBeyond) {
    // Version 40-L holds 2953 bytes; one more byte gives an empty symbol.
    QString full;
    for (int i = 0; i < 2953; ++i)
        full += QChar(QLatin1Char("abcdefghijklmnopqrstuvwxyz"[i % 26]));
    auto qr = BuildQR(full);
    EXPECT_EQ(qr->SelectedVersion, 40);
    const auto decoded = Decode(*qr, 4);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.text, full.toStdString());

    auto over = BuildQR(full + QLatin1Char('z'));
    EXPECT_EQ(over->SelectedVersion, 0);
    EXPECT_TRUE(over->Bars.BarList.isEmpty());
    auto overH = BuildQR(full.left(1300), qrecdAuto, qrlH);
    EXPECT_TRUE(overH->Bars.BarList.isEmpty());
}

TEST(QRCodeTest, CountIndicatorsGrowAtVersionTen) {
    // 553 digits need 4 + 10 + 1844 bits with the short count indicator: two bits more than
    // version 9-L holds (232 codewords), so version 10 is used with its 12-bit indicator.
    QString digits;
    for (int i = 0; i < 553; ++i)
        digits += QChar(QLatin1Char('0' + (i * 7) % 10));
    EXPECT_GT((TQRCode::SegmentBits({{TQRCode::smNumeric, QVector<int>(553, '1')}}, 9) + 7) / 8,
              TQRCode::DataCapacity(9, 0));
    auto qr = BuildQR(digits);
    EXPECT_EQ(qr->SelectedVersion, 10);
    EXPECT_EQ(SegmentModes(*qr).toStdString(), "N553");
    const auto decoded = Decode(*qr);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.text, digits.toStdString());

    // 270 bytes cannot be counted in 8 bits: version 10 with a 16-bit count.
    auto bytes = BuildQR(QString(270, QLatin1Char('q')), qrecdByte);
    EXPECT_EQ(bytes->SelectedVersion, 10);
    EXPECT_EQ(Decode(*bytes).text, std::string(270, 'q'));
}

TEST(QRCodeTest, ModulesMatchLibzintWithTheSameMask) {
    // Same data, version, level and mask give the same matrix as libzint: block structure,
    // interleaving, placement, format and version information across all versions.
    const TQRCodeErrorCorrectionLevel levels[] = {qrlL, qrlM, qrlQ, qrlH};
    for (int version = 1; version <= 40; ++version) {
        for (TQRCodeErrorCorrectionLevel level : levels) {
            SCOPED_TRACE("version " + std::to_string(version) + " level " + std::to_string(level));
            // Lower-case letters only, so that libzint also uses one byte segment.
            std::string data = "qr";
            for (char digit : std::to_string(version * 7919 + level))
                data += static_cast<char>('a' + (digit - '0'));
            auto qr = BuildQR(QString::fromStdString(data), qrecdByte, level,
                              static_cast<TQRCodeVersion>(version));
            ASSERT_EQ(qr->SelectedVersion, version);
            testing::zint_symbol_config config;
            config.option1 = level + 1;
            config.option2 = version;
            config.option3 = (qr->SelectedMask + 1) << 8;
            const QStringList zint = testing::ZintModules(BARCODE_QRCODE, data, config);
            const QVector<QVector<bool>> matrix = qr->Matrix();
            ASSERT_EQ(zint.size(), matrix.size());
            for (int row = 0; row < zint.size(); ++row) {
                QString ours;
                for (bool module : matrix[row])
                    ours += module ? QLatin1Char('1') : QLatin1Char('0');
                ASSERT_EQ(ours.toStdString(), zint[row].toStdString()) << "row " << row;
            }
        }
    }
}

TEST(QRCodeTest, MaskScoreRules) {
    // All light 21 x 21: runs 42 x (21 - 2), 2x2 blocks 400 x 3, no finder-like pattern,
    // 0 % dark: d = 50, k = 9.
    TQRBitMap light(1);
    EXPECT_EQ(light.Penalty(), 42 * 19 + 400 * 3 + 90);

    // Dark, light, dark, dark, dark, light, dark at the start of row 0 (edge before, light
    // after): row runs 14 light (+12) and 20 light rows (+19 each); columns with a dark top
    // module have a light run of 20 (+18), the others 21 (+19); 393 light 2x2 blocks; one
    // finder-like pattern; 5 dark modules are 1 %: k = 9.
    TQRBitMap pattern(1);
    for (int col : {0, 2, 3, 4, 6})
        pattern.SetModule(0, col, true);
    EXPECT_EQ(pattern.Penalty(), (12 + 20 * 19) + (5 * 18 + 16 * 19) + 393 * 3 + 40 + 90);

    // Checkerboard: no runs, no blocks, 221 of 441 dark is 50 %. Lightening row 1 at the
    // columns 1 and 3 makes a light run of five (scores nothing), at column 5 too a run of
    // seven (cols 0-6, scores 5).
    TQRBitMap runs(1);
    for (int row = 0; row < 21; ++row)
        for (int col = 0; col < 21; ++col)
            runs.SetModule(row, col, (row + col) % 2 == 0);
    EXPECT_EQ(runs.Penalty(), 0);
    runs.SetModule(1, 1, false);
    runs.SetModule(1, 3, false);
    EXPECT_EQ(runs.Penalty(), 0);
    runs.SetModule(1, 5, false);
    EXPECT_EQ(runs.Penalty(), 5);
}

TEST(QRCodeTest, CapacityTable) {
    const int expected[4][2] = {{19, 2956}, {16, 2334}, {13, 1666}, {9, 1276}};
    for (int level = 0; level < 4; ++level) {
        EXPECT_EQ(TQRCode::DataCapacity(1, level), expected[level][0]);
        EXPECT_EQ(TQRCode::DataCapacity(40, level), expected[level][1]);
    }
    EXPECT_EQ(TQRCode::DataCapacity(7, 1), 124);
    EXPECT_EQ(TQRCode::DataCapacity(10, 3), 122);
    EXPECT_EQ(TQRCode::DataCapacity(21, 2), 512);
}

TEST(QRCodeTest, BinaryDataAndControlCharacters) {
    QString data;
    for (int c = 1; c < 128; ++c)
        data += QChar(c);
    data += QStringLiteral("\u00e9\u20ac");
    auto qr = BuildQR(data, qrecdAuto, qrlM);
    const auto decoded = Decode(*qr);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.bytes, data.toUtf8().toStdString());
}

TEST(QRCodeTest, DataTheForcedModeCannotHoldRaises) {
    struct Case {
        const char* data;
        TQRCodeEncoding encoding;
    };
    const Case cases[] = {
        {"12A", qrecdNumeric},
        {"abc", qrecdAlphaNumeric},
        {"A", qrecdKanji},
        {"\xf0\x9f\x98\x80", qrecdKanji}, // not in Shift-JIS
    };
    for (const Case& c : cases) {
        TQRCode qr;
        qr.QRCodeEncoding = c.encoding;
        qr.SetCode(QString::fromUtf8(c.data));
        EXPECT_THROW(qr.MakeBarcode(), BarcodeError) << c.data;
        EXPECT_TRUE(qr.Bars.BarList.isEmpty());
    }
}

TEST(QRCodeTest, ModeChoiceThresholds) {
    // Version class 1-9: a digit run shorter than 4 before byte data starts in Byte mode;
    // in Byte mode 6 digits switch to Numeric, 11 alphanumerics to Alphanumeric; in
    // Alphanumeric mode 13 digits switch to Numeric.
    struct Case {
        const char* data;
        int version;
        const char* segments;
    };
    const Case cases[] = {
        {"123a", 1, "B4"},
        {"1234a", 1, "N4 B1"},
        {"1234a", 27, "B5"}, // class 27-40: five digits needed
        {"12345ABC", 1, "A8"},
        {"123456ABC", 1, "N6 A3"},
        {"ABCDEa", 1, "B6"},
        {"ABCDEFa", 1, "A6 B1"},
        {"a12345b", 1, "B7"},
        {"a123456b", 1, "B1 N6 B1"},
        {"aABCDEFGHIJ", 1, "B11"},
        {"aABCDEFGHIJK", 1, "B1 A11"},
        {"A123456789012", 1, "A13"},
        {"A1234567890123", 1, "A1 N13"},
        {"A1234567890123", 27, "A14"},
    };
    for (const Case& c : cases) {
        QVector<int> values;
        for (char ch : std::string(c.data))
            values.append(static_cast<unsigned char>(ch));
        TQRCode qr;
        qr.Segments = TQRCode::AutoSegments(values, c.version);
        EXPECT_EQ(SegmentModes(qr).toStdString(), c.segments) << c.data << " v" << c.version;
    }
}

TEST(QRCodeTest, ModuleSquaresAndEmptyData) {
    auto qr = BuildQR(QStringLiteral("A"));
    int dark = 0;
    for (const auto& row : qr->Matrix())
        for (bool module : row)
            dark += module ? 1 : 0;
    EXPECT_EQ(qr->Bars.BarList.size(), dark);
    for (const TBar& bar : qr->Bars.BarList) {
        EXPECT_DOUBLE_EQ(bar.FBarWidth, kModule);
        EXPECT_DOUBLE_EQ(bar.FBarHeight, kModule);
    }
    EXPECT_TRUE(qr->HumanReadableText.isEmpty());
    // Finder pattern in the top-left corner: row 0 has seven dark modules then a light one.
    const QVector<QVector<bool>> matrix = qr->Matrix();
    for (int c = 0; c < 7; ++c)
        EXPECT_TRUE(matrix[0][c]);
    EXPECT_FALSE(matrix[0][7]);

    auto empty = BuildQR(QString());
    EXPECT_EQ(empty->SelectedVersion, 1);
    EXPECT_TRUE(Decode(*empty).ok);
}

TEST(QRCodeTest, ComponentDrawsASymbolThatIsRead) {
    TBarcodeX component;
    component.SetSymbology(bsQRCode);
    component.SetCode(QStringLiteral("https://example.org/label?id=4006381333931"));
    component.SetBarWidth(0.02);
    component.SetQRCodeErrorCorrectionLevel(qrlQ);
    component.SetQRCodeVersion(qrvV05);
    const QImage image = testing::RenderComponent(component, 300);
    testing::SaveArtifact(image, QStringLiteral("qrcode_component.png"));
    // Version 5 is 37 modules of 0.02 inch, with no text.
    EXPECT_NEAR(component.GetBarsSize().Width, 37 * 0.02, 1e-4);
    const auto decoded = DecodeImage(image, "QRCode");
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.text, "https://example.org/label?id=4006381333931");
}

} // namespace
} // namespace strellis::barcode
