// The 2-of-5 family: Interleaved 2 of 5 and ITF-14 decoded by zxing-cpp and zbarimg; the
// other members compared with libzint and with worked examples.
#include "barcode/symbologies/two_of_five.h"
#include "linear_postal_support.h"

#include <gtest/gtest.h>

#include <vector>

using namespace strellis::barcode;
using namespace strellis::testing;

namespace {

// Element widths of a module row: alternating dark and light runs, dark first.
std::vector<int> Runs(const QString& row) {
    std::vector<int> runs;
    for (int i = 0; i < row.size();) {
        int n = 1;
        while (i + n < row.size() && row[i + n] == row[i])
            ++n;
        runs.push_back(n);
        i += n;
    }
    return runs;
}

struct DecodeCase {
    const char* name;
    TBarcodeSymbology symbology;
    QString data;
    bool check;
    double ratio;
    double adjustment;
    std::string expected;
};

class InterleavedDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(InterleavedDecode, ReadersReturnTheDigits) {
    const DecodeCase& c = GetParam();
    const BuiltSymbol symbol = BuildSymbol(c.symbology, c.data, [&](TBarcodeFactory& f) {
        f.AddChecksum = c.check;
        f.BarRatio = c.ratio;
        f.BarWidthAdjustment = c.adjustment;
    });
    const QImage image = RenderBars(symbol.bars, kModule, 4);
    const Decoded decoded = DecodeLinear(image, "ITF");
    ASSERT_TRUE(decoded.ok) << c.name;
    EXPECT_EQ(decoded.text, c.expected) << c.name;
    const QString path =
        SaveArtifact(image, QStringLiteral("itf_%1.png").arg(QLatin1String(c.name)));
    if (HaveZbar()) {
        EXPECT_EQ(ZbarRead(path).toStdString(), c.expected) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InterleavedDecode,
    ::testing::Values(DecodeCase{"i25_check_r2", bsInterleaved2of5, QStringLiteral("1234567"), true,
                                 2, 0, "12345670"},
                      DecodeCase{"i25_padded_r3", bsInterleaved2of5, QStringLiteral("123456"), true,
                                 3, 0, "01234565"},
                      DecodeCase{"i25_adjusted", bsInterleaved2of5, QStringLiteral("98765432"),
                                 false, 3, 0.002, "98765432"},
                      DecodeCase{"itf14_r2", bsItf14, QStringLiteral("1234567890123"), false, 2, 0,
                                 "12345678901231"},
                      DecodeCase{"itf14_r3_adjusted", bsItf14, QStringLiteral("0001234567890"),
                                 true, 3, 0.0015, "00012345678905"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TwoOfFive, InterleavedMembersMatchLibzint) {
    // zint draws the 2-of-5 family with wide elements of three modules.
    zint_symbol_config check;
    check.option2 = 1;
    const struct {
        TBarcodeSymbology symbology;
        QString data;
        bool addChecksum;
        int zintSymbology;
        std::string zintData;
        zint_symbol_config config;
    } cases[] = {
        {bsInterleaved2of5, QStringLiteral("1234567"), true, BARCODE_C25INTER, "1234567", check},
        {bsInterleaved2of5, QStringLiteral("12345"), false, BARCODE_C25INTER, "12345", {}},
        {bsUspsTrayLabel, QStringLiteral("1234567890"), true, BARCODE_C25INTER, "1234567890", {}},
        {bsItf14, QStringLiteral("1234567890123"), false, BARCODE_ITF14, "1234567890123", {}},
        {bsDeutschePostLeitcode,
         QStringLiteral("2134567890123"),
         true,
         BARCODE_DPLEIT,
         "2134567890123",
         {}},
        {bsDeutschePostIdentcode,
         QStringLiteral("12345678901"),
         true,
         BARCODE_DPIDENT,
         "12345678901",
         {}},
        // OPC and Italian Post 25 are Interleaved 2 of 5 of the data and its own check digit.
        {bsOpc, QStringLiteral("123456789"), false, BARCODE_C25INTER, "1234567897", {}},
        {bsItalianPost25,
         QStringLiteral("12345678901"),
         false,
         BARCODE_C25INTER,
         "123456789012",
         {}},
    };
    for (const auto& c : cases) {
        const BuiltSymbol symbol = BuildSymbol(c.symbology, c.data, [&](TBarcodeFactory& f) {
            f.AddChecksum = c.addChecksum;
            f.BarRatio = 3;
        });
        EXPECT_EQ(ModuleRow(symbol.bars), ZintRow(c.zintSymbology, c.zintData, c.config))
            << c.zintData;
    }
}

TEST(TwoOfFive, ReadableTexts) {
    const struct {
        TBarcodeSymbology symbology;
        QString data;
        bool displayChecksum;
        QString expected;
    } cases[] = {
        {bsInterleaved2of5, QStringLiteral("1234567"), true, QStringLiteral("12345670")},
        {bsInterleaved2of5, QStringLiteral("123456"), true, QStringLiteral("01234565")},
        {bsInterleaved2of5, QStringLiteral("123456"), false, QStringLiteral("123456")},
        {bsUspsSackLabel, QStringLiteral("12345"), true, QStringLiteral("12345")},
        {bsItf14, QStringLiteral("1234567890123"), true, QStringLiteral("1 23 45678 90123 1")},
        {bsItf14, QStringLiteral("99"), true, QStringLiteral("0 00 00000 00099 4")},
        {bsOpc, QStringLiteral("123456789"), true, QStringLiteral("1234567897")},
        {bsOpc, QStringLiteral("123456789"), false, QStringLiteral("123456789")},
        {bsItalianPost25, QStringLiteral("12345678901"), true, QStringLiteral("12345678901-2")},
        {bsDeutschePostLeitcode, QStringLiteral("2134567890123"), true,
         QStringLiteral("21345.678.901.23 1")},
        {bsDeutschePostIdentcode, QStringLiteral("12345678901"), true,
         QStringLiteral("12.345 678.901 6")},
        {bsIndustrial2of5, QStringLiteral("1234567"), true, QStringLiteral("12345670")},
        {bsMatrix2of5, QStringLiteral("12a34"), false, QStringLiteral("1234")},
    };
    for (const auto& c : cases) {
        const BuiltSymbol symbol = BuildSymbol(c.symbology, c.data, [&](TBarcodeFactory& f) {
            f.DisplayChecksum = c.displayChecksum;
        });
        EXPECT_EQ(symbol.text, c.expected) << c.data.toStdString();
        EXPECT_FALSE(symbol.bars.BarList.isEmpty());
    }
}

TEST(TwoOfFive, IataMatchesLibzint) {
    zint_symbol_config check;
    check.option2 = 1;
    for (bool addChecksum : {false, true}) {
        const BuiltSymbol symbol =
            BuildSymbol(bsIATA2of5, QStringLiteral("1234567"), [&](TBarcodeFactory& f) {
                f.AddChecksum = addChecksum;
                f.BarRatio = 3;
            });
        EXPECT_EQ(ModuleRow(symbol.bars),
                  ZintRow(BARCODE_C25IATA, "1234567", addChecksum ? check : zint_symbol_config{}));
    }
}

TEST(TwoOfFive, MatrixDataMatchesLibzint) {
    // Our start and stop begin with a wide bar ("wnnnn"); zint draws that bar four modules
    // wide. Everything else is the same.
    zint_symbol_config check;
    check.option2 = 1;
    const BuiltSymbol symbol = BuildSymbol(bsMatrix2of5, QStringLiteral("1234567"),
                                           [](TBarcodeFactory& f) { f.BarRatio = 3; });
    std::vector<int> expected = Runs(ZintRow(BARCODE_C25STANDARD, "1234567", check));
    ASSERT_GT(expected.size(), 10u);
    ASSERT_EQ(expected.front(), 4);
    expected.front() = 3;
    ASSERT_EQ(expected[expected.size() - 5], 4);
    expected[expected.size() - 5] = 3;
    EXPECT_EQ(Runs(ModuleRow(symbol.bars)), expected);
}

TEST(TwoOfFive, IndustrialBarsMatchLibzintWithWideSpaces) {
    // Industrial 2 of 5 carries its data in the bars only. Our spaces are all wide
    // (BarWidth x BarRatio), zint's narrow; the bars must be the same.
    const BuiltSymbol symbol =
        BuildSymbol(bsIndustrial2of5, QStringLiteral("1234567"), [](TBarcodeFactory& f) {
            f.AddChecksum = false;
            f.BarRatio = 3;
        });
    const std::vector<int> ours = Runs(ModuleRow(symbol.bars));
    const std::vector<int> zint = Runs(ZintRow(BARCODE_C25IND, "1234567"));
    ASSERT_EQ(ours.size(), zint.size());
    for (size_t i = 0; i < ours.size(); ++i) {
        if (i % 2 == 0)
            EXPECT_EQ(ours[i], zint[i]) << "bar " << i / 2;
        else
            EXPECT_EQ(ours[i], 3) << "space " << i / 2;
    }
}

} // namespace
