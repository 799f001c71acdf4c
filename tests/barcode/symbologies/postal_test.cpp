// Postnet, Planet, USPS FIM and USPS horizontal bars: compared with libzint's modules and
// with worked examples.
#include "barcode/symbologies/postal.h"
#include "linear_postal_support.h"

#include <gtest/gtest.h>

using namespace strellis::barcode;
using namespace strellis::testing;

namespace {

// Module rows with the trailing light modules removed.
QStringList Trimmed(QStringList rows) {
    for (QString& row : rows)
        while (row.endsWith(QLatin1Char('0')))
            row.chop(1);
    return rows;
}

TEST(Postnet, HeightsMatchLibzint) {
    // Ratio 1: one light module between bars, as zint draws them. Rows: the tall part, then
    // the part every bar has.
    const struct {
        TBarcodeSymbology symbology;
        int zintSymbology;
        std::string data;
    } cases[] = {{bsPostnet, BARCODE_POSTNET, "12345"},
                 {bsPostnet, BARCODE_POSTNET, "555551237"},
                 {bsPlanet, BARCODE_PLANET, "12345678901"},
                 {bsPlanet, BARCODE_PLANET, "4012345235636"}};
    for (const auto& c : cases) {
        const BuiltSymbol symbol = BuildSymbol(c.symbology, QString::fromStdString(c.data),
                                               [](TBarcodeFactory& f) { f.BarRatio = 1; });
        EXPECT_EQ(Trimmed(DumpModules(symbol.bars, kModule)),
                  Trimmed(ZintModules(c.zintSymbology, c.data)))
            << c.data;
    }
}

TEST(Postnet, CheckDigitAndBarCount) {
    const BuiltSymbol symbol = BuildSymbol(bsPostnet, QStringLiteral("12345"));
    // 1+2+3+4+5 = 15: check digit 5; frame, 25 data bars, 5 check bars, frame.
    EXPECT_EQ(symbol.text, QStringLiteral("123455"));
    EXPECT_EQ(symbol.bars.BarList.size(), 32);
    // Half bars rest on the bottom line.
    for (const TBar& bar : symbol.bars.BarList)
        EXPECT_DOUBLE_EQ(bar.FOffsetY + bar.FBarHeight, 0.3);
    const BuiltSymbol noCheck = BuildSymbol(bsPlanet, QStringLiteral("12a345"),
                                            [](TBarcodeFactory& f) { f.AddChecksum = false; });
    EXPECT_EQ(noCheck.text, QStringLiteral("12345"));
    EXPECT_EQ(noCheck.bars.BarList.size(), 27);
}

TEST(UspsFim, PatternsMatchLibzint) {
    const struct {
        TUspsFIMMode mode;
        const char* zintData;
    } cases[] = {{fimA, "A"}, {fimB, "B"}, {fimC, "C"}, {fimD, "D"}};
    for (const auto& c : cases) {
        const BuiltSymbol symbol =
            BuildSymbol(bsUspsFim, QString(), [&](TBarcodeFactory& f) { f.UspsFIM = c.mode; });
        EXPECT_EQ(ModuleRow(symbol.bars), ZintRow(BARCODE_FIM, c.zintData)) << c.zintData;
        EXPECT_TRUE(symbol.text.isEmpty());
    }
}

TEST(UspsHorizontalBars, StripesSplitTheHeight) {
    const BuiltSymbol one = BuildSymbol(bsUspsHorizontalBars, QString(),
                                        [](TBarcodeFactory& f) { f.UspsHorizontalBarsCount = 1; });
    ASSERT_EQ(one.bars.BarList.size(), 1);
    EXPECT_DOUBLE_EQ(one.bars.BarList[0].FBarHeight, 0.3);

    // Three bars: five stripes of 0.06, dark ones at 0, 0.12 and 0.24.
    const BuiltSymbol three = BuildSymbol(
        bsUspsHorizontalBars, QString(), [](TBarcodeFactory& f) { f.UspsHorizontalBarsCount = 3; });
    ASSERT_EQ(three.bars.BarList.size(), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(three.bars.BarList[k].FOffsetY, 0.12 * k, 1e-12);
        EXPECT_NEAR(three.bars.BarList[k].FBarHeight, 0.06, 1e-12);
        EXPECT_DOUBLE_EQ(three.bars.BarList[k].FBarWidth, kModule);
    }
    EXPECT_TRUE(three.text.isEmpty());
}

// The count must be positive, and drawable: a count read from the data as a huge number
// (found by fuzzing: "436039318393" asked for billions of bars) gives an empty symbol.
TEST(UspsHorizontalBars, CountMustBePositiveAndDrawable) {
    TUspsHorizontalBars encoder;
    for (int count : {0, TUspsHorizontalBars::kMaxCount + 1}) {
        try {
            encoder.SetUspsHorizontalBarsCount(count);
            FAIL() << "a count of " << count << " was accepted";
        } catch (const BarcodeError& error) {
            EXPECT_EQ(error.text, QStringLiteral("Invalid code"));
        }
        EXPECT_EQ(encoder.UspsHorizontalBarsCount(), 10);
    }
    // Through the option record the failure gives an empty symbol.
    EXPECT_TRUE(BuildSymbol(bsUspsHorizontalBars, QString(), [](TBarcodeFactory& f) {
                    f.UspsHorizontalBarsCount = -2;
                }).bars.BarList.isEmpty());
    const auto fromCode = [](const char* code) {
        return BuildSymbol(bsUspsHorizontalBars, QString(),
                           [&](TBarcodeFactory& f) { f.SetCode(QString::fromLatin1(code)); })
            .bars.BarList.size();
    };
    EXPECT_EQ(fromCode("2000000000"), 0);
    EXPECT_EQ(fromCode("1000"), TUspsHorizontalBars::kMaxCount);
}

} // namespace
