// PDF417 and MicroPDF417: codeword rules, decoding with zxing-cpp, module patterns against
// libzint.
#include "barcode/bar_dump.h"
#include "barcode/barcode_options.h"
#include "barcode/encoder_registry.h"
#include "barcode/symbologies/pdf417.h"
#include "support/barcode_check.h"

#include <QSet>

#include <gtest/gtest.h>
#include <zint.h>

using namespace strellis::barcode;
using strellis::testing::DecodeImage;
using strellis::testing::RenderBars;

namespace {

constexpr double kModule = 0.01;

// Builds a PDF417 with rows three modules high, as a reader expects.
std::unique_ptr<TPDF417> Build(const QString& data, int level, int columns = 0,
                               bool truncated = false) {
    auto encoder = std::make_unique<TPDF417>();
    encoder->BarWidth = kModule;
    encoder->Pdf417ErrorCorrectionLevel = level;
    encoder->Pdf417Columns = columns;
    encoder->Pdf417Truncated = truncated;
    encoder->SetCode(data);
    encoder->MakeBarcode();
    if (encoder->Pdf417Rows > 0) {
        encoder->BarHeight = encoder->Pdf417Rows * 3 * kModule;
        encoder->MakeBarcode();
    }
    return encoder;
}

std::string Decode(const TPDF417& encoder, bool bytes = false) {
    const auto decoded = DecodeImage(RenderBars(encoder.Bars, kModule, 3), "PDF417");
    if (!decoded.ok)
        return "<not decoded>";
    return bytes ? decoded.bytes : decoded.text;
}

QString Latin1(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<int>(bytes.size()));
}

} // namespace

TEST(Pdf417Codewords, AbcAtLevelTwoMatchesWorkedExample) {
    auto encoder = Build(QStringLiteral("ABC"), 2);
    const QVector<int>& cw = encoder->SymbolCodewords;
    ASSERT_EQ(cw.size(), 12);
    EXPECT_EQ(cw.mid(0, 4), (QVector<int>{4, 900, 1, 89}));
    EXPECT_EQ(encoder->Pdf417Rows, 6); // 12 codewords in 2 columns
    // Each row: 17 + 4 x 17 + 18 modules = 103 modules.
    const QStringList modules = DumpModules(encoder->Bars, kModule);
    ASSERT_EQ(modules.size(), 6);
    EXPECT_EQ(modules[0].size(), 103);
    EXPECT_TRUE(modules[0].startsWith(QStringLiteral("11111111010101000")));
    EXPECT_TRUE(modules[0].endsWith(QStringLiteral("111111101000101001")));
}

TEST(Pdf417Codewords, SegmentSmoothing) {
    using S = TPDF417::TSegment;
    auto modes = [](const QByteArray& data) {
        QString out;
        for (const S& s : TPDF417::Segments(data))
            out += QString::number(s.Length) + QLatin1Char("TBN"[s.Mode]);
        return out;
    };
    EXPECT_EQ(modes("abc1234567890123def"), QStringLiteral("3T13N3T"));
    EXPECT_EQ(modes("abc1234567def"), QStringLiteral("13T"));
    EXPECT_EQ(modes("12abc"), QStringLiteral("5T"));     // short leading digits
    EXPECT_EQ(modes("abc123456"), QStringLiteral("9T")); // short trailing digits
    EXPECT_EQ(modes("\x80"
                    "1\x81"),
              QStringLiteral("3B")); // digit between bytes
    EXPECT_EQ(modes("\x80"
                    "ab\x81\x82"),
              QStringLiteral("5B")); // short text between bytes
    EXPECT_EQ(modes("abcdefgh\x80"), QStringLiteral("8T1B"));

    // A single byte is shifted with 913; six bytes use 924 and five codewords.
    EXPECT_EQ(TPDF417::DataCodewords("AB\x80"), (QVector<int>{900, 1, 913, 0x80}));
    EXPECT_EQ(TPDF417::DataCodewords("\x80\x81\x82\x83\x84\x85").first(), 924);
    EXPECT_EQ(TPDF417::DataCodewords("\x80\x81").first(), 901);
    // After numeric compaction a lone byte needs the byte latch: readers take 913 only in
    // text compaction.
    EXPECT_EQ(TPDF417::DataCodewords("1234567890123\x80").mid(6), (QVector<int>{901, 0x80}));
    // Numeric: "1" and the digits in base 900.
    EXPECT_EQ(TPDF417::DataCodewords("000213298174000"),
              (QVector<int>{902, 1, 624, 434, 632, 282, 200}));
}

TEST(Pdf417Codewords, TextSubModes) {
    // Lower-case latch 27, then a one-character shift to upper case (27) for 'B'.
    EXPECT_EQ(TPDF417::DataCodewords("abBc"),
              (QVector<int>{900, 27 * 30 + 0, 1 * 30 + 27, 1 * 30 + 2}));
    // Punctuation shift for a lone ';' between letters.
    EXPECT_EQ(TPDF417::DataCodewords("A;B"), (QVector<int>{900, 0 * 30 + 29, 0 * 30 + 1}));
}

TEST(Pdf417Codewords, ErrorCorrectionOfKnownGenerator) {
    // Two check codewords: generator x^2 - 12x + 27; the check of a single data word d
    // makes d x^2 + c1 x + c0 divisible by it.
    const QVector<int> check = TPDF417::ErrorCorrection({5}, 2);
    ASSERT_EQ(check.size(), 2);
    auto eval = [&](int x) { return (5 * x % 929 * x + check[0] * x + check[1]) % 929; };
    EXPECT_EQ(eval(3), 0);
    EXPECT_EQ(eval(9), 0);
}

TEST(Pdf417Decode, CompactionModes) {
    const QString cases[] = {
        QStringLiteral("HELLO WORLD"),
        QStringLiteral("Hello, World! lower UPPER mixed 123 #$%&*+-./:=^"),
        QStringLiteral("punct ;<>@[\\]_`~!\"|()?{}' and tabs\tand\r\nlines"),
        QStringLiteral("1234567890123456789012345678901234567890123456789012345"),
        QStringLiteral("Item 0001234567890123 qty 7"),
        QStringLiteral("mIxEd CaSe aLtErNaTiOn"),
        QString::fromLatin1("caf\xe9 na\xefve \xa9 2024"),
        QString::fromLatin1("123456789012345\x80"
                            "abc"), // single byte after digits
        QString::fromLatin1("\x81"),
        QString::fromLatin1("\x01\x02\x03\x04\x05\x06 six bytes then text 0123456789012"),
    };
    for (const QString& data : cases) {
        auto encoder = Build(data, 2);
        EXPECT_EQ(Latin1(Decode(*encoder, true)), data) << data.toStdString();
    }
}

TEST(Pdf417Decode, EveryErrorCorrectionLevel) {
    const QString data = QStringLiteral("Strellis PDF417 level test 0123456789");
    for (int level = 0; level <= 8; ++level) {
        auto encoder = Build(data, level);
        EXPECT_EQ(Decode(*encoder), data.toStdString()) << "level " << level;
    }
}

TEST(Pdf417Decode, ColumnCountsFullAndTruncated) {
    const QString data = QStringLiteral("Columns and truncation: ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123");
    for (int columns : {1, 2, 3, 5, 8, 13, 20, 30}) {
        for (bool truncated : {false, true}) {
            auto encoder = Build(data, 3, columns, truncated);
            const QStringList rows = DumpModules(encoder->Bars, kModule);
            ASSERT_FALSE(rows.isEmpty());
            // start + left indicator + data columns (+ right indicator + stop)
            const int width = truncated ? 17 + 17 * (columns + 1) + 1 : 17 * (columns + 3) + 18;
            EXPECT_EQ(rows[0].size(), width) << columns;
            EXPECT_GE(encoder->Pdf417Rows, 3);
            EXPECT_EQ(Decode(*encoder), data.toStdString())
                << columns << " columns, truncated " << truncated;
        }
    }
}

TEST(Pdf417Decode, BinaryAndLongData) {
    std::string binary;
    for (int i = 0; i < 256; ++i)
        binary += static_cast<char>(i);
    auto encoder = Build(Latin1(binary), 4);
    EXPECT_EQ(Decode(*encoder, true), binary);

    QString longText;
    for (int i = 0; longText.size() < 1000; ++i)
        longText += QStringLiteral("Line %1 of a long label text, with numbers 98765; ").arg(i);
    encoder = Build(longText, 5);
    EXPECT_GT(encoder->Pdf417Rows, 10);
    EXPECT_EQ(Decode(*encoder), longText.toStdString());

    encoder = Build(QString(1500, QLatin1Char('7')), -1); // automatic level
    EXPECT_EQ(Decode(*encoder), std::string(1500, '7'));
}

TEST(Pdf417Limits, EmptyAndOversizedDataGiveNoSymbol) {
    EXPECT_TRUE(Build(QString(), 2)->Bars.BarList.isEmpty());
    // Characters above 255 are dropped; nothing left means nothing drawn.
    EXPECT_TRUE(Build(QString::fromUtf8("\u4e2d\u6587"), 2)->Bars.BarList.isEmpty());
    QString huge;
    for (int i = 0; i < 2000; ++i)
        huge += QChar(0x80 + i % 100);
    EXPECT_TRUE(Build(huge, 2)->Bars.BarList.isEmpty());
    // Too much for level 8 (512 check codewords), fine at level 2.
    const QString text(900, QLatin1Char('x'));
    EXPECT_TRUE(Build(text, 8)->Bars.BarList.isEmpty());
    EXPECT_FALSE(Build(text, 2)->Bars.BarList.isEmpty());
    // 90 rows at most, also when a small column count is requested.
    auto narrow = Build(QString(600, QLatin1Char('x')), 2, 1);
    EXPECT_TRUE(narrow->Bars.BarList.isEmpty());
    auto automatic = Build(QString(1800, QLatin1Char('x')), 0);
    ASSERT_FALSE(automatic->Bars.BarList.isEmpty());
    EXPECT_LE(automatic->Pdf417Rows, 90);
    EXPECT_LE(automatic->SymbolCodewords.size(), 928);
}

TEST(Pdf417Options, BuilderHandsOverOptionsInInches) {
    TBarcodeOptions options;
    options.BarcodeSymbology = bsPdf417;
    options.BarcodeUnit = buMillimeter;
    options.BarWidth = 0.254;
    options.BarHeight = 25.4;
    options.Pdf417Columns = 4;
    options.Pdf417ErrorCorrection = p417eLevel3;
    options.Pdf417Truncated = true;
    auto base = CreateEncoder(options, QStringLiteral("options"));
    ASSERT_NE(base, nullptr);
    auto* encoder = dynamic_cast<TPDF417*>(base.get());
    ASSERT_NE(encoder, nullptr);
    EXPECT_DOUBLE_EQ(encoder->BarWidth, 0.01);
    EXPECT_DOUBLE_EQ(encoder->BarHeight, 1.0);
    EXPECT_EQ(encoder->Pdf417ErrorCorrectionLevel, 3);
    encoder->MakeBarcode();
    const TGPSizeF size = encoder->Bars.BarsSize();
    EXPECT_NEAR(size.Height, 1.0, 1e-6); // the whole symbol is BarHeight high
    EXPECT_NEAR(size.Width, (17 + 17 * 5 + 1) * 0.01, 1e-6);
}

// MicroPDF417 against libzint, one case per column count and the automatic choice.
TEST(MicroPdf417, ModulesMatchLibzint) {
    struct Case {
        const char* data;
        int columns;
    };
    const Case cases[] = {
        {"1234567890123", 1},
        {"1234567890123456789012345", 1},
        {"98765432109876543210987654321098765", 2},
        {"\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b\x8c", 2},
        {"1234567890123456789012345678901234567890123456789012345678901234567890", 3},
        {"\x90\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9a\x9b\x9c\x9d\x9e\x9f\xa0\xa1", 3},
        {"314159265358979323846264338327950288419716939937510582097494459230781640", 4},
        {"\xc0\xc1\xc2\xc3\xc4\xc5\xc6\xc7\xc8\xc9\xca\xcb", 4},
    };
    for (const Case& c : cases) {
        auto encoder = std::make_unique<TPDF417>();
        encoder->BarWidth = kModule;
        encoder->PDF417Micro = true;
        encoder->Pdf417Columns = c.columns;
        encoder->SetCode(QString::fromLatin1(c.data));
        encoder->MakeBarcode();
        strellis::testing::zint_symbol_config config;
        config.option2 = c.columns;
        const QStringList expected =
            strellis::testing::ZintModules(BARCODE_MICROPDF417, c.data, config);
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(DumpModules(encoder->Bars, kModule).join(QLatin1Char('\n')).toStdString(),
                  expected.join(QLatin1Char('\n')).toStdString())
            << c.data << " in " << c.columns << " columns";
    }
}

// Byte data of growing length in each column count walks through all 34 symbol sizes, with
// their row address patterns, clusters and check codewords.
TEST(MicroPdf417, EverySizeMatchesLibzint) {
    const int maxData[5] = {0, 20, 37, 82, 126};
    QSet<int> variants;
    for (int columns = 1; columns <= 4; ++columns) {
        for (int bytes = 2;; ++bytes) {
            std::string data;
            for (int i = 0; i < bytes; ++i)
                data += static_cast<char>(0x80 + (i * 37) % 128);
            if (TPDF417::DataCodewords(QByteArray::fromStdString(data)).size() > maxData[columns])
                break;
            TPDF417 encoder;
            encoder.BarWidth = kModule;
            encoder.PDF417Micro = true;
            encoder.Pdf417Columns = columns;
            encoder.SetCode(QString::fromLatin1(data.data(), static_cast<int>(data.size())));
            encoder.MakeBarcode();
            variants.insert(encoder.MicroVariant);
            strellis::testing::zint_symbol_config config;
            config.option2 = columns;
            const QStringList expected =
                strellis::testing::ZintModules(BARCODE_MICROPDF417, data, config);
            ASSERT_FALSE(expected.isEmpty());
            ASSERT_EQ(DumpModules(encoder.Bars, kModule).join(QLatin1Char('\n')).toStdString(),
                      expected.join(QLatin1Char('\n')).toStdString())
                << bytes << " bytes in " << columns << " columns";
        }
    }
    EXPECT_EQ(variants.size(), 34);
}

TEST(MicroPdf417, SizeChoice) {
    auto build = [](const QString& data, int columns) {
        TPDF417 encoder;
        encoder.PDF417Micro = true;
        encoder.Pdf417Columns = columns;
        encoder.SetCode(data);
        encoder.MakeBarcode();
        return encoder.MicroVariant;
    };
    // "ABCDEFGHI": 900 and five text codewords = 6 data codewords... but 5 with 4 letters.
    const QString five = QStringLiteral("ABCDEFGH"); // 900 + 4 codewords
    ASSERT_EQ(TPDF417::DataCodewords(five.toLatin1()).size(), 5);
    EXPECT_EQ(build(five, 0), 14); // 3 x 6
    EXPECT_EQ(build(five, 1), 2);  // 1 x 14
    EXPECT_EQ(build(five, 4), 24); // 4 x 4
    EXPECT_EQ(build(five, 9), 14); // more than 4 columns counts as automatic
    // 21 data codewords do not fit one column (20 at most): the size is chosen automatically.
    const QString text41(41, QLatin1Char('A')); // 900 + 21 codewords
    ASSERT_EQ(TPDF417::DataCodewords(text41.toLatin1()).size(), 22);
    EXPECT_EQ(build(text41, 1), 10);                        // capacity 24: 2 x 17
    EXPECT_EQ(build(QString(300, QLatin1Char('x')), 0), 0); // beyond 126 codewords
}
