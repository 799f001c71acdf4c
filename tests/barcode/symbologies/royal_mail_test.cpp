// Royal Mail four-state code, KIX and Singapore Post: bar letters compared with libzint.
#include "barcode/symbologies/royal_mail.h"
#include "linear_postal_support.h"

#include <gtest/gtest.h>

using namespace strellis::barcode;
using namespace strellis::testing;

namespace {

TEST(RoyalMail, MatchesLibzint) {
    const struct {
        TBarcodeSymbology symbology;
        QString data;
        int zintSymbology;
        std::string zintData;
    } cases[] = {
        {bsRoyalMail, QStringLiteral("LU17 8XE"), BARCODE_RM4SCC, "LU178XE"},
        {bsRoyalMail, QStringLiteral("SN34RD1A"), BARCODE_RM4SCC, "SN34RD1A"},
        {bsSingaporePost, QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"), BARCODE_RM4SCC,
         "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {bsRoyalTpgPostKix, QStringLiteral("2500GG30250"), BARCODE_KIX, "2500GG30250"},
    };
    for (const auto& c : cases) {
        const QString ours = FourStateLetters(BuildSymbol(c.symbology, c.data).bars, 0.3);
        EXPECT_EQ(ours, ZintFourState(c.zintSymbology, c.zintData)) << c.zintData;
    }
}

TEST(RoyalMail, CleaningAndCheckCharacter) {
    // Lower-case letters and blanks are dropped.
    const BuiltSymbol symbol = BuildSymbol(bsRoyalMail, QStringLiteral("LU17 8XEabc"));
    const QString letters = FourStateLetters(symbol.bars, 0.3);
    ASSERT_EQ(letters.size(), 1 + 8 * 4 + 1);
    EXPECT_EQ(letters.front(), QLatin1Char('A'));
    EXPECT_EQ(letters.back(), QLatin1Char('F'));
    // Rows (p div 6 + 1, 6 counting 0): L 4, U 0, 1 1, 7 2, 8 2, X 0, E 3 = 12 -> 0 -> R 6;
    // columns (p mod 6 + 1): 4, 1, 2, 2, 3, 4, 3 = 19 -> C 1; check = position 30, "U".
    EXPECT_EQ(symbol.text, QStringLiteral("LU178XEU"));
    EXPECT_EQ(letters.mid(29, 4), TRoyalMail::BarsOf(QLatin1Char('U')));
    EXPECT_EQ(TRoyalMail::BarsOf(QLatin1Char('U')), QStringLiteral("AADD"));
}

TEST(RoyalMail, KixAndSwitches) {
    // KIX: no start or stop bar and no check character.
    const BuiltSymbol kix = BuildSymbol(bsRoyalTpgPostKix, QStringLiteral("1234AB"));
    EXPECT_EQ(FourStateLetters(kix.bars, 0.3).size(), 6 * 4);
    EXPECT_EQ(kix.text, QStringLiteral("1234AB"));
    // Royal Mail with the start/stop option off keeps its check character.
    const BuiltSymbol bare =
        BuildSymbol(bsRoyalMail, QStringLiteral("1234AB"),
                    [](TBarcodeFactory& f) { f.Postal4StateAddStartStopChar = false; });
    EXPECT_EQ(FourStateLetters(bare.bars, 0.3).size(), 7 * 4);
}

} // namespace

namespace {

TEST(RoyalMail, LengthsInCentimetresReachTheEncoderInInches) {
    const BuiltSymbol cm = BuildSymbol(bsRoyalMail, QStringLiteral("AB1"), [](TBarcodeFactory& f) {
        f.BarcodeUnit = buCentimeter;
        f.BarWidth = kModule * 2.54;
        f.BarHeight = 0.3 * 2.54;
    });
    const BuiltSymbol inch = BuildSymbol(bsRoyalMail, QStringLiteral("AB1"));
    ASSERT_EQ(cm.bars.BarList.size(), inch.bars.BarList.size());
    for (int i = 0; i < cm.bars.BarList.size(); ++i) {
        EXPECT_NEAR(cm.bars.BarList[i].FOffsetX, inch.bars.BarList[i].FOffsetX, 1e-9);
        EXPECT_NEAR(cm.bars.BarList[i].FBarHeight, inch.bars.BarList[i].FBarHeight, 1e-9);
    }
}

} // namespace
