// Data Matrix: zxing-cpp reads every encodation mode, GS1 data and every size; module
// patterns of all 30 sizes match libzint; size choice and codewords follow worked examples.
#include "barcode/barcode_options.h"
#include "barcode/encoder_registry.h"
#include "barcode/symbologies/datamatrix.h"
#include "barcode/symbologies/reed_solomon.h"
#include "support/barcode_check.h"

#include <gtest/gtest.h>

#include <zint.h>

namespace strellis::barcode {
namespace {

using testing::DecodeImage;
using testing::RenderBars;

constexpr double kModule = 0.02;

std::unique_ptr<TDataMatrix> BuildDM(const QString& data, TDataMatrixFormat format = dmtxfAuto,
                                     bool gs1 = false) {
    TBarcodeOptions options;
    options.BarcodeSymbology = bsDataMatrix;
    options.BarWidth = kModule;
    options.DataMatrixFormat = format;
    options.DataMatrixGS1Mode = gs1;
    auto encoder = BuildDataMatrixEncoder(bsDataMatrix, options, data);
    auto* dm = dynamic_cast<TDataMatrix*>(encoder.release());
    dm->MakeBarcode();
    return std::unique_ptr<TDataMatrix>(dm);
}

testing::Decoded Decode(const TDataMatrix& dm, int pixels = 4) {
    return DecodeImage(RenderBars(dm.Bars, kModule, pixels, 4), "DataMatrix");
}

std::string Latin1Bytes(const QString& text) {
    return text.toLatin1().toStdString();
}

QString Pseudo(int length, int seed, int low, int high) {
    QString text;
    unsigned state = static_cast<unsigned>(seed);
    for (int i = 0; i < length; ++i) {
        state = state * 1103515245u + 12345u;
        text +=
            QChar(low + static_cast<int>((state >> 16) % static_cast<unsigned>(high - low + 1)));
    }
    return text;
}

TEST(DataMatrixTest, EveryEncodationModeIsRead) {
    struct Case {
        const char* name;
        QString data;
        int latch; // codeword that must appear (0 = ASCII only)
    };
    const Case cases[] = {
        {"ascii digits", QStringLiteral("1234567890123456"), 0},
        {"ascii mixed", QStringLiteral("Ab1-c"), 0},
        {"c40", QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123"), 230},
        {"c40 shifts", QStringLiteral("STRELLIS LABEL NO. 42/7 (A-B)"), 230},
        {"text", QStringLiteral("the quick brown fox jumps over the lazy dog"), 239},
        {"x12", QStringLiteral("ABC*DEF>GHI\rJKL*123>XYZ*"), 238},
        {"edifact", QStringLiteral("A!B@C#D$E%F^G&H*I(J)K=L;M:N?O<P"), 240},
        {"edifact short tail", QStringLiteral("A!B@C#D$E%F^G&H*I(J)K=L;M:N?O<PQ"), 240},
        {"base256", Pseudo(40, 7, 128, 255), 231},
        {"base256 long", Pseudo(600, 11, 0, 255), 231},
        {"mixed", QStringLiteral("Lot 12345678 exp 2026-12 \u00e9t\u00e9 ABCDEFGHIJ abcdefghij"),
         0},
        {"control characters", Pseudo(30, 3, 1, 31), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dm = BuildDM(c.data);
        ASSERT_GE(dm->SizeIndex, 0);
        if (c.latch != 0) {
            const QVector<int> data = dm->EncodeData(c.data);
            EXPECT_TRUE(data.contains(c.latch)) << "latch " << c.latch;
        }
        const auto decoded = Decode(*dm);
        ASSERT_TRUE(decoded.ok);
        EXPECT_EQ(decoded.bytes, Latin1Bytes(c.data));
    }
}

TEST(DataMatrixTest, ModeEndingsAndSwitchesAcrossLengths) {
    // Every length from 1 to 40 over alphabets that lead into each mode and out of it, so
    // the data ends at every position of a C40/Text/X12 triple and an EDIFACT group, with
    // the smallest fitting size (little room left) and a size with room to spare.
    const QString alphabets[] = {
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 "),
        QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789 "),
        QStringLiteral("ABCDEFGHIJ0123456789*>\r "),
        QStringLiteral("!\"#$%&'()*+,-./:;<=>?@[\\]^ABCXYZ"),
        QStringLiteral("ABCDEFGHIJKLMNOPabc!#\u00c4\u00e9\u00ff\u0001"),
    };
    int symbols = 0;
    for (int a = 0; a < 5; ++a) {
        const QString& alphabet = alphabets[a];
        for (int length = 1; length <= 40; ++length) {
            QString data;
            unsigned state = static_cast<unsigned>(length * 31 + a);
            for (int i = 0; i < length; ++i) {
                state = state * 1103515245u + 12345u;
                data += alphabet[static_cast<int>((state >> 16) % alphabet.size())];
            }
            for (TDataMatrixFormat format : {dmtxfAuto, dmtxfC26X26}) {
                auto dm = BuildDM(data, format);
                ASSERT_GE(dm->SizeIndex, 0);
                const auto decoded = Decode(*dm, 3);
                ASSERT_TRUE(decoded.ok) << "alphabet " << a << " data " << Latin1Bytes(data);
                ASSERT_EQ(decoded.bytes, Latin1Bytes(data)) << "alphabet " << a;
                ++symbols;
            }
        }
    }
    EXPECT_EQ(symbols, 400);
}

TEST(DataMatrixTest, Base256LengthPrefix) {
    // One length byte up to 249 data bytes, two from 250.
    for (int length : {249, 250, 251, 500}) {
        const QString data = Pseudo(length, length, 128, 255);
        TDataMatrix dm;
        const QVector<int> codewords = dm.EncodeData(data);
        ASSERT_EQ(codewords.first(), 231);
        EXPECT_EQ(codewords.size(), 1 + (length < 250 ? 1 : 2) + length) << length;
        auto symbol = BuildDM(data);
        const auto decoded = Decode(*symbol, 3);
        ASSERT_TRUE(decoded.ok) << length;
        EXPECT_EQ(decoded.bytes, Latin1Bytes(data));
    }
}

TEST(DataMatrixTest, WorkedExamplesOfCodewords) {
    TDataMatrix dm;
    // Digit pairs: 130 + value.
    EXPECT_EQ(dm.EncodeData(QStringLiteral("123456")), (QVector<int>{142, 164, 186}));
    // Characters below 128: code + 1; from 128: Upper Shift then code - 127.
    EXPECT_EQ(dm.EncodeData(QStringLiteral("A")), (QVector<int>{66}));
    EXPECT_EQ(dm.EncodeData(QString(QChar(0xE9))), (QVector<int>{235, 106}));
    // C40 triple "AIM": (1600 * 14 + 40 * 22 + 26 + 1) = 23307 = 91 * 256 + 11.
    const QVector<int> c40 = dm.EncodeData(QStringLiteral("AIMAIMAIM"));
    EXPECT_EQ(c40.mid(0, 3), (QVector<int>{230, 91, 11}));
    // Base 256: latch, length and data randomised by position (255-state).
    const QVector<int> b256 = dm.EncodeData(Pseudo(20, 5, 128, 255));
    ASSERT_EQ(b256.first(), 231);
    EXPECT_EQ(b256[1], (20 + (149 * 2) % 255 + 1) % 256);

    dm.GS1Mode = true;
    EXPECT_EQ(dm.EncodeData(QStringLiteral("[01]")), (QVector<int>{232, 232, 131, 94}));
}

TEST(DataMatrixTest, SizeChoice) {
    struct Case {
        int codewords;
        TDataMatrixFormat format;
        int rows;
        int cols;
    };
    const Case cases[] = {
        {3, dmtxfAuto, 10, 10},    {5, dmtxfAuto, 12, 12},      {9, dmtxfAuto, 16, 16},
        {10, dmtxfAuto, 16, 16},   {1558, dmtxfAuto, 144, 144}, {7, dmtxfC8X32, 8, 32},
        {12, dmtxfC8X32, 16, 16},  {5, dmtxfC8X18, 8, 18},      {3, dmtxfC144X144, 144, 144},
        {40, dmtxfC16X48, 16, 48}, {50, dmtxfC16X48, 32, 32},   {9, dmtxfC12X12, 16, 16},
    };
    for (const Case& c : cases) {
        const int index = TDataMatrix::ChooseSize(c.codewords, TDataMatrix::FormatIndex(c.format));
        ASSERT_GE(index, 0);
        EXPECT_EQ(TDataMatrix::kSizes[index].rows, c.rows) << c.codewords << " format " << c.format;
        EXPECT_EQ(TDataMatrix::kSizes[index].cols, c.cols) << c.codewords << " format " << c.format;
    }
    EXPECT_EQ(TDataMatrix::ChooseSize(1559, -1), -1);

    auto small = BuildDM(QStringLiteral("123456"));
    EXPECT_EQ(small->Matrix.size(), 10);
    EXPECT_NEAR(small->Bars.BarsSize().Width, 10 * kModule, 1e-6);
}

TEST(DataMatrixTest, AllThirtySizesMatchLibzintAndAreRead) {
    // Digits encode the same way in every encoder (digit pairs), so the whole symbol -
    // padding, Reed-Solomon blocks, interleaving, placement, finders - can be compared.
    for (int format = dmtxfC10X10; format <= dmtxfC16X48; ++format) {
        const int index = TDataMatrix::FormatIndex(static_cast<TDataMatrixFormat>(format));
        const TDataMatrixSize& size = TDataMatrix::kSizes[index];
        SCOPED_TRACE(std::to_string(size.rows) + "x" + std::to_string(size.cols));
        // Fill the size completely with digit pairs.
        QString digits;
        for (int i = 0; i < size.dataCodewords * 2; ++i)
            digits += QChar(QLatin1Char('0' + (i * 7 + format) % 10));
        auto dm = BuildDM(digits, static_cast<TDataMatrixFormat>(format));
        ASSERT_EQ(dm->SizeIndex, index);
        ASSERT_EQ(dm->Matrix.size(), size.rows);
        ASSERT_EQ(dm->Matrix.first().size(), size.cols);

        testing::zint_symbol_config config;
        config.option2 = format; // libzint numbers the sizes in the same order
        const QStringList zint =
            testing::ZintModules(BARCODE_DATAMATRIX, digits.toStdString(), config);
        ASSERT_EQ(zint.size(), size.rows);
        for (int row = 0; row < size.rows; ++row) {
            QString ours;
            for (bool module : dm->Matrix[row])
                ours += module ? QLatin1Char('1') : QLatin1Char('0');
            ASSERT_EQ(ours.toStdString(), zint[row].toStdString()) << "row " << row;
        }
        const auto decoded = Decode(*dm, size.rows > 100 ? 3 : 4);
        ASSERT_TRUE(decoded.ok);
        EXPECT_EQ(decoded.text, digits.toStdString());
    }
}

TEST(DataMatrixTest, PaddedAndPartlyFilledSizes) {
    // Short data in large sizes: padding, and the unlatch from C40 / EDIFACT before it.
    const QString samples[] = {QStringLiteral("HELLO WORLD"), QStringLiteral("A!B@C#D$E%F^G&H*"),
                               QStringLiteral("ab"), Pseudo(5, 9, 160, 250)};
    const TDataMatrixFormat formats[] = {dmtxfC24X24, dmtxfC52X52, dmtxfC16X36, dmtxfC144X144};
    for (const QString& sample : samples)
        for (TDataMatrixFormat format : formats) {
            auto dm = BuildDM(sample, format);
            const auto decoded = Decode(*dm, 3);
            ASSERT_TRUE(decoded.ok) << Latin1Bytes(sample) << " format " << format;
            EXPECT_EQ(decoded.bytes, Latin1Bytes(sample));
        }
}

TEST(DataMatrixTest, GS1Mode) {
    const QString data = QStringLiteral("[0109501101530003[17150119[10AB-123");
    auto dm = BuildDM(data, dmtxfAuto, true);
    ASSERT_FALSE(dm->Codewords.isEmpty());
    EXPECT_EQ(dm->Codewords.first(), 232);
    const auto decoded = Decode(*dm);
    ASSERT_TRUE(decoded.ok);
    // The brackets are FNC1: the first marks GS1 data, the others separate the fields.
    EXPECT_EQ(decoded.text, "0109501101530003\x1d"
                            "17150119\x1d"
                            "10AB-123");

    // "]" is data; without GS1 mode "[" is data too.
    TDataMatrix plain;
    EXPECT_EQ(plain.EncodeData(QStringLiteral("[]")), (QVector<int>{92, 94}));
    plain.GS1Mode = true;
    EXPECT_EQ(plain.EncodeData(QStringLiteral("[]")), (QVector<int>{232, 232, 94}));

    // Empty data: nothing without GS1 mode, the smallest symbol with it.
    auto empty = BuildDM(QString());
    EXPECT_TRUE(empty->Bars.BarList.isEmpty());
    auto emptyGs1 = BuildDM(QString(), dmtxfAuto, true);
    EXPECT_EQ(emptyGs1->Matrix.size(), 10);
    EXPECT_EQ(emptyGs1->Codewords.first(), 232);
}

TEST(DataMatrixTest, LimitsAndBadCharacters) {
    // 3116 digits are 1558 codewords: the largest symbol, full.
    QString digits(3116, QLatin1Char('7'));
    auto full = BuildDM(digits);
    EXPECT_EQ(full->Matrix.size(), 144);
    EXPECT_EQ(Decode(*full, 3).text, digits.toStdString());
    auto over = BuildDM(digits + QStringLiteral("77"));
    EXPECT_EQ(over->SizeIndex, -1);
    EXPECT_TRUE(over->Bars.BarList.isEmpty());

    TDataMatrix dm;
    dm.SetCode(QStringLiteral("\u20ac"));
    EXPECT_THROW(dm.MakeBarcode(), BarcodeError);
}

TEST(DataMatrixTest, ReedSolomonWorkedExample) {
    // "123456" in 10x10: data 142 164 186 and the five check codewords of the standard's
    // example 114 25 5 88 102.
    auto dm = BuildDM(QStringLiteral("123456"));
    EXPECT_EQ(dm->Codewords, (QVector<int>{142, 164, 186, 114, 25, 5, 88, 102}));
}

} // namespace
} // namespace strellis::barcode
