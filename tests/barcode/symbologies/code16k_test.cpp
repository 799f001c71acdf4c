// Code 16K: symbol character values, checks and module rows against libzint.
#include "barcode/bar_dump.h"
#include "barcode/barcode_options.h"
#include "barcode/encoder_registry.h"
#include "barcode/symbologies/code16k.h"
#include "support/barcode_check.h"

#include <gtest/gtest.h>
#include <zint.h>

using namespace strellis::barcode;

namespace {

constexpr double kModule = 0.01;

std::unique_ptr<TCode16k> Build(const QString& data, TCode16kMode mode) {
    auto encoder = std::make_unique<TCode16k>();
    encoder->BarWidth = kModule;
    encoder->BarHeight = 8 * kModule;
    encoder->Code16kMode = mode;
    encoder->SetCode(data);
    encoder->MakeBarcode();
    return encoder;
}

// The symbol rows only (the bands as high as a row), without the separator bars.
QStringList SymbolRows(const TCode16k& encoder) {
    TBars rowsOnly;
    for (const TBar& bar : encoder.Bars.BarList)
        if (qAbs(bar.FBarHeight - encoder.BarHeight) < 1e-9)
            rowsOnly.BarList.append(bar);
    QStringList rows = DumpModules(rowsOnly, kModule);
    rows.removeIf([](const QString& row) { return !row.contains(QLatin1Char('1')); });
    return rows;
}

} // namespace

TEST(Code16k, ModeTwoDigitPairs) {
    auto encoder = Build(QStringLiteral("12345"), c16kMode2);
    EXPECT_EQ(encoder->Code, QStringLiteral("012345"));
    ASSERT_EQ(encoder->Values.size(), 10);
    EXPECT_EQ(encoder->Values.mid(0, 4), (QVector<int>{2, 1, 23, 45}));
    EXPECT_EQ(encoder->Lines, 2);
}

TEST(Code16k, SingleCharacterFillsTwoRows) {
    auto encoder = Build(QStringLiteral("A"), c16kMode0);
    const QVector<int>& v = encoder->Values;
    ASSERT_EQ(v.size(), 10);
    EXPECT_EQ(v.mid(0, 8), (QVector<int>{0, 33, 103, 103, 103, 103, 103, 103}));
    // C1 = sum (i + 1) x_i, C2 = sum i x_i + (m + 1) C1, both mod 107.
    int c1 = 0, c2 = 0;
    for (int i = 1; i <= 8; ++i) {
        c1 += (i + 1) * v[i - 1];
        c2 += i * v[i - 1];
    }
    c1 %= 107;
    EXPECT_EQ(v[8], c1);
    EXPECT_EQ(v[9], (c2 + 9 * c1) % 107);
}

TEST(Code16k, CleaningByMode) {
    EXPECT_EQ(Build(QStringLiteral("ab\x01"
                                   "C"),
                    c16kMode0)
                  ->Code,
              QStringLiteral("\x01"
                             "C"));
    EXPECT_EQ(Build(QStringLiteral("ab\x01"
                                   "C"),
                    c16kMode1)
                  ->Code,
              QStringLiteral("abC"));
    EXPECT_EQ(Build(QStringLiteral("x"), c16kMode2)->Code, QStringLiteral("00"));
    EXPECT_EQ(Build(QString::fromUtf8("\u00e9"), c16kMode1)->Code, QStringLiteral("0"));
}

TEST(Code16k, ModulesMatchLibzint) {
    struct Case {
        const char* data;
        TCode16kMode mode;
    };
    const Case cases[] = {
        {"\x01"
         "ABC",
         c16kMode0},
        {"\x02"
         "HELLO WORLD, A-Z \x1f!?",
         c16kMode0},
        {"abc", c16kMode1},
        {"abcdefghijklmnopqrstuvwxyz{|}~", c16kMode1},
        {"12", c16kMode2},
        {"12345678901234567890123456789012345678901234", c16kMode2},
    };
    for (const Case& c : cases) {
        auto encoder = Build(QString::fromLatin1(c.data), c.mode);
        const QStringList expected = strellis::testing::ZintModules(BARCODE_CODE16K, c.data);
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(SymbolRows(*encoder).join(QLatin1Char('\n')).toStdString(),
                  expected.join(QLatin1Char('\n')).toStdString())
            << c.data;
    }
}

TEST(Code16k, GeometryAndSeparators) {
    auto encoder = Build(QStringLiteral("abcdefghijkl"), c16kMode1); // 12 + 3 -> 3 rows
    EXPECT_EQ(encoder->Lines, 3);
    const double rowEnd = 0.1 + 70 * kModule;
    int fullSeparators = 0, innerSeparators = 0;
    for (const TBar& bar : encoder->Bars.BarList) {
        if (qAbs(bar.FBarHeight - encoder->LineHeight) > 1e-9)
            continue;
        EXPECT_NEAR(bar.FOffsetX + bar.FBarWidth, rowEnd, 1e-9);
        (bar.FOffsetX == 0 ? fullSeparators : innerSeparators)++;
    }
    EXPECT_EQ(fullSeparators, 2);  // above the first and below the last row
    EXPECT_EQ(innerSeparators, 2); // between the rows, from the row start
    const TGPSizeF size = encoder->Bars.BarsSize();
    EXPECT_NEAR(size.Height, 3 * 8 * kModule + 4 * 0.02, 1e-6);
}

TEST(Code16k, MoreThanSixteenRowsIsRefused) {
    EXPECT_NO_THROW(Build(QString(77, QLatin1Char('a')), c16kMode1));
    EXPECT_THROW(Build(QString(78, QLatin1Char('a')), c16kMode1), BarcodeError);
    TBarcodeOptions options;
    options.BarcodeSymbology = bsCode16k;
    options.Code16kMode = c16kMode2;
    auto encoder = CreateEncoder(options, QStringLiteral("0123"));
    ASSERT_NE(encoder, nullptr);
    EXPECT_EQ(dynamic_cast<TCode16k*>(encoder.get())->Code16kMode, c16kMode2);
}
