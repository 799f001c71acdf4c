// Aztec Code: symbols read back by zxing-cpp, size choice, runes checked against libzint.
#include "barcode/bar_dump.h"
#include "barcode/barcode_options.h"
#include "barcode/encoder_registry.h"
#include "barcode/symbologies/aztec.h"
#include "support/barcode_check.h"

#include <gtest/gtest.h>
#include <zint.h>

namespace strellis::barcode {
namespace {

constexpr double kModule = 0.02;

struct Built {
    int rows = 0;
    TBars bars;
};

Built Build(const QString& data, int level = 1, TAztecCodeFormat format = aztkAuto, int rune = -1) {
    TAztecCode encoder;
    encoder.BarWidth = kModule;
    encoder.AztecCorrectionLevel = level;
    encoder.AztecFormat = format;
    encoder.CodeRune = rune;
    encoder.SetCode(data);
    encoder.MakeBarcode();
    return {encoder.Rows, encoder.Bars};
}

testing::Decoded Decode(const TBars& bars) {
    return testing::DecodeImage(testing::RenderBars(bars, kModule, 4, 4), "Aztec");
}

QString Latin1(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

struct RoundTrip {
    const char* name;
    QString data;
    int level;
};

class AztecRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(AztecRoundTrip, DecodesToTheData) {
    const RoundTrip& c = GetParam();
    const Built built = Build(c.data, c.level);
    ASSERT_GT(built.rows, 0) << c.name;
    const auto decoded = Decode(built.bars);
    ASSERT_TRUE(decoded.ok) << c.name << " (" << built.rows << " modules)";
    EXPECT_EQ(Latin1(decoded.bytes), c.data) << c.name;
}

QString AllBytes() {
    QString text;
    for (int i = 1; i < 256; ++i)
        text += QChar(i);
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AztecRoundTrip,
    ::testing::Values(
        RoundTrip{"upper", QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), 1},
        RoundTrip{"lower", QStringLiteral("abcdefghijklmnopqrstuvwxyz"), 2},
        RoundTrip{"mixed", QStringLiteral("@\\^_`|~\x01\x07\x1b\x7f"), 2},
        RoundTrip{"punctuation", QStringLiteral("!\"#$%&'()*+,-./:;<=>?[]{}"), 3},
        RoundTrip{"digits", QStringLiteral("0123456789012345678901234567890"), 1},
        RoundTrip{"pairs", QStringLiteral("A. B, C: D\r\nE\r"), 2},
        RoundTrip{"shifts", QStringLiteral("Hello World. 123 abcD!e @x 9Z"), 2},
        RoundTrip{"binary", QStringLiteral("\xe9t\xe9 \xff\x80 caf\xe9"), 1},
        RoundTrip{"all bytes", AllBytes(), 2},
        RoundTrip{"long binary run", QString(300, QChar(0xC4)), 1},
        RoundTrip{"level 4", QStringLiteral("Aztec Code 2D 1234 !"), 4},
        RoundTrip{"full range", QString(1500, QLatin1Char('7')), 1},
        RoundTrip{"mixed text",
                  QStringLiteral("Order #123: 4x Widget_A @ $9.99 each; total=39.96 EUR/USD\r\n"),
                  3}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

TEST(AztecCode, AutomaticSizeGrowsFromCompactToFull) {
    EXPECT_EQ(Build(QStringLiteral("ABC")).rows, 15);
    int previous = 0;
    for (int length : {10, 40, 80, 120, 300, 1000, 3000}) {
        const Built built = Build(QString(length, QLatin1Char('5')), 1);
        ASSERT_GT(built.rows, 0) << length;
        EXPECT_GE(built.rows, previous);
        previous = built.rows;
        EXPECT_TRUE(Decode(built.bars).ok) << length;
    }
    EXPECT_GT(previous, 27);
    // 485 bits still fit the largest compact symbol (520 at level 1); 565 bits skip to the
    // smallest full-range symbol that holds them (4 layers, 616 bits), not to full 1-3.
    EXPECT_EQ(Build(QString(120, QLatin1Char('5')), 1).rows, 27);
    EXPECT_EQ(Build(QString(140, QLatin1Char('5')), 1).rows, 31);
}

TEST(AztecCode, PreferredSizeGivesTheNamedSymbol) {
    struct Case {
        TAztecCodeFormat format;
        int side;
        bool compact;
    };
    const Case cases[] = {
        {aztkC15X15Compact, 15, true}, {aztkC19X19, 19, false},       {aztkC19X19Compact, 19, true},
        {aztkC23X23, 23, false},       {aztkC23X23Compact, 23, true}, {aztkC27X27, 27, false},
        {aztkC27X27Compact, 27, true}, {aztkC31X31, 31, false},       {aztkC37X37, 37, false},
        {aztkC67X67, 67, false},       {aztkC151X151, 151, false}};
    for (const Case& c : cases) {
        const auto size = TAztecCode::FormatSize(c.format);
        ASSERT_TRUE(size);
        EXPECT_EQ(size->first, c.compact) << c.side;
        const Built built = Build(QStringLiteral("12"), 1, c.format);
        EXPECT_EQ(built.rows, c.side);
        const auto decoded = Decode(built.bars);
        EXPECT_TRUE(decoded.ok) << c.side;
        EXPECT_EQ(decoded.text, "12");
    }
}

TEST(AztecCode, DataThatDoesNotFitGivesNoSymbol) {
    EXPECT_EQ(Build(QString(40, QLatin1Char('A')), 1, aztkC15X15Compact).rows, 0);
    EXPECT_TRUE(Build(QString(40, QLatin1Char('A')), 1, aztkC15X15Compact).bars.BarList.isEmpty());
    EXPECT_EQ(Build(QString(4000, QLatin1Char('a')), 1).rows, 0); // over 14970 bits
    EXPECT_EQ(Build(QString(2100, QChar(0xE9)), 1).rows, 0);      // binary run too long
    EXPECT_EQ(Build(QStringLiteral("x\u4e2d"), 1).rows, 0);       // not a byte
    EXPECT_EQ(Build(QString(), 1).rows, 0);
}

TEST(AztecCode, CapacityTablesAndLevels) {
    // Full symbols: w * (T - floor(T * p) - 3).
    EXPECT_EQ(TAztecCode::CapacityBits(false, 1, 1), 6 * (21 - 2 - 3));
    EXPECT_EQ(TAztecCode::CapacityBits(false, 32, 4), 12 * (1664 - 832 - 3));
    EXPECT_EQ(TAztecCode::CapacityBits(false, 9, 2), 10 * (230 - 52 - 3));
    EXPECT_EQ(TAztecCode::CapacityBits(true, 3, 3), 232);
    // Unknown levels count as level 2.
    EXPECT_EQ(TAztecCode::CapacityBits(true, 2, 7), 168);
    const QString data = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    EXPECT_LT(Build(data, 1).rows, Build(data, 4).rows);
    EXPECT_EQ(Build(data, 0).rows, Build(data, 2).rows);
}

TEST(AztecCode, InputModeReadsUtf8LeadPairsAndLatin1) {
    TAztecCode encoder;
    // 195 169 is the UTF-8 form of e-acute; a lone 233 is taken as the same byte.
    EXPECT_EQ(*encoder.ReadData(QStringLiteral("\xc3\xa9-\xe9-\xc2\xb5")),
              QByteArray("\xe9-\xe9-\xb5"));
    EXPECT_FALSE(encoder.ReadData(QStringLiteral("\u0100")));
    const Built built = Build(QStringLiteral("caf\xc3\xa9"));
    EXPECT_EQ(Latin1(Decode(built.bars).bytes), QStringLiteral("caf\xe9"));
    // NUL characters are removed before encoding.
    EXPECT_EQ(
        Latin1(Decode(Build(QStringLiteral("A") + QChar(0) + QStringLiteral("B")).bars).bytes),
        QStringLiteral("AB"));
}

TEST(AztecCode, EncodationUsesShiftsAndLatches) {
    // "a" latches to lower (28), "B" shifts back to upper (28) inside lower.
    EXPECT_EQ(TAztecCode::EncodeBits("aB"), QStringLiteral("11100") + "00010" + "11100" + "00011");
    // Digits latch with 30 and use 4-bit values; ". " is one punctuation pair.
    EXPECT_EQ(TAztecCode::EncodeBits("12"), QStringLiteral("11110") + "0011" + "0100");
    EXPECT_EQ(TAztecCode::EncodeBits("A. "), QStringLiteral("00010") + "00000" + "00011");
    // Binary shift with a 5-bit length, then the byte; the mode returns to upper.
    EXPECT_EQ(TAztecCode::EncodeBits("\xe9Z"),
              QStringLiteral("11111") + "00001" + "11101001" + "11011");
}

TEST(AztecCode, RunesMatchTheReferenceEncoder) {
    for (int value : {0, 25, 128, 255}) {
        const Built built = Build(QStringLiteral("ignored"), 1, aztkAuto, value);
        ASSERT_EQ(built.rows, 11);
        const QStringList ours = DumpModules(built.bars, kModule);
        const QStringList zint = testing::ZintModules(BARCODE_AZRUNE, std::to_string(value));
        EXPECT_EQ(ours, zint) << value;
    }
}

// Upper-case text leaves no encodation choice, so compact and full-range symbols (with the
// reference grid from 31 modules on) must equal libzint's at the same level.
TEST(AztecCode, SymbolsMatchTheReferenceEncoderForPlainText) {
    struct Case {
        QString data;
        int level;
    };
    const Case cases[] = {{QStringLiteral("ABC"), 1},
                          {QStringLiteral("HELLO WORLD"), 2},
                          {QStringLiteral("AZTEC CODE SYMBOLOGY"), 3},
                          {QString(60, QLatin1Char('X')), 2},
                          {QString(300, QLatin1Char('Q')), 1},
                          {QString(600, QLatin1Char('M')), 4}};
    for (const Case& c : cases) {
        const Built built = Build(c.data, c.level);
        testing::zint_symbol_config config;
        config.option1 = c.level;
        const QStringList zint = testing::ZintModules(BARCODE_AZTEC, c.data.toStdString(), config);
        ASSERT_FALSE(zint.isEmpty());
        EXPECT_EQ(built.rows, zint.size()) << c.data.size();
        EXPECT_EQ(DumpModules(built.bars, kModule), zint) << c.data.size();
    }
}

TEST(AztecCode, BuilderHandsOverTheOptions) {
    TBarcodeOptions options;
    options.BarcodeSymbology = bsAztec;
    options.BarcodeUnit = buMillimeter;
    options.BarWidth = 0.5;
    options.AztecCodeFormat = aztkC27X27;
    auto encoder = CreateEncoder(options, QStringLiteral("Strellis"));
    ASSERT_TRUE(encoder);
    encoder->MakeBarcode();
    auto* aztec = dynamic_cast<TAztecCode*>(encoder.get());
    ASSERT_TRUE(aztec);
    EXPECT_EQ(aztec->Rows, 27);
    EXPECT_NEAR(encoder->Bars.BarsSize().Width, 27 * 0.5 / 25.4, 1e-6);
}

} // namespace
} // namespace strellis::barcode
