// The encoder framework: cleaning rule, bar-building operations, bar list size, margins,
// units and the shared check-digit and radix functions.
#include "barcode/abstract_barcode.h"

#include <gtest/gtest.h>

using namespace strellis::barcode;

namespace {

// Exposes the protected bar-building operations.
class Builder : public TAbstractBarcode {
public:
    using TAbstractBarcode::AddBar;
    using TAbstractBarcode::AddBar_Char;
    using TAbstractBarcode::AddBar_Str;
    using TAbstractBarcode::AddBars;
};

QString ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const BarcodeError& e) {
        return e.text;
    }
    return {};
}

} // namespace

TEST(Cleaning, DropsPadsAndCuts) {
    Builder b;
    EXPECT_EQ(b.GetValidCode(QStringLiteral("12a3")), QStringLiteral("123"));
    EXPECT_EQ(b.GetValidCode(QStringLiteral("abc")), QStringLiteral("0"));

    b.MinCodeLength = 11;
    b.MinChecksumLength = 1;
    b.AddChecksum = true;
    EXPECT_EQ(b.GetValidCode(QStringLiteral("123")), QStringLiteral("000000001230"));
    b.AddChecksum = false;
    EXPECT_EQ(b.GetValidCode(QStringLiteral("123")), QStringLiteral("000000000123"));
    EXPECT_EQ(b.GetValidCode(QStringLiteral("1234567890123")), QStringLiteral("123456789012"));
    // Exactly the data length: only the check placeholder is added.
    b.AddChecksum = true;
    EXPECT_EQ(b.GetValidCode(QStringLiteral("12345678901")), QStringLiteral("123456789010"));

    // SetCode cleans; MakeBarcode starts from an empty list.
    b.SetCode(QStringLiteral("x9"));
    EXPECT_EQ(b.GetCode(), QStringLiteral("000000000090"));
    b.AddBar(0, 0, 1.0);
    b.MakeBarcode();
    EXPECT_TRUE(b.Bars.BarList.isEmpty());
    EXPECT_TRUE(b.IsCodeValid(QStringLiteral("42")));
    EXPECT_FALSE(b.IsCodeValid(QStringLiteral("4a2")));
}

TEST(BarBuilding, AddBarsWithAdjustment) {
    Builder b;
    b.BarWidth = 0.01;
    b.BarRatio = 3;
    b.BarWidthAdjustment = 0.001;
    b.AddBars(QStringLiteral("nwn"), QStringLiteral("bwb"));
    ASSERT_EQ(b.Bars.BarList.size(), 2);
    EXPECT_DOUBLE_EQ(b.Bars.BarList[0].FOffsetX, 0);
    EXPECT_DOUBLE_EQ(b.Bars.BarList[0].FBarWidth, 0.011);
    // The light element is w * ratio - adj wide.
    EXPECT_DOUBLE_EQ(b.Bars.BarList[1].FOffsetX, 0.011 + 0.03 - 0.001);
    EXPECT_DOUBLE_EQ(b.CurrentX, 0.011 + 0.029 + 0.011);

    // Digits are module counts; unknown characters skip the element.
    Builder d;
    d.BarWidth = 0.01;
    d.AddBars(QStringLiteral("3x2"), QStringLiteral("bbb"));
    ASSERT_EQ(d.Bars.BarList.size(), 2);
    EXPECT_DOUBLE_EQ(d.Bars.BarList[1].FOffsetX, 0.03);
    EXPECT_DOUBLE_EQ(d.Bars.BarList[1].FBarWidth, 0.02);

    // Guard bars are lengthened only through the two-argument form.
    Builder g;
    g.GuardBarHeight = 0.05;
    g.IsGuardBar = true;
    g.AddBar(true, 0.01);
    g.AddBar(true, 0.01, 0.1, 0.02);
    EXPECT_DOUBLE_EQ(g.Bars.BarList[0].FBarHeight, 0.25);
    EXPECT_DOUBLE_EQ(g.Bars.BarList[1].FBarHeight, 0.1);
    EXPECT_DOUBLE_EQ(g.Bars.BarList[1].FOffsetY, 0.02);
}

TEST(BarBuilding, FourStateAndTwoHeightBars) {
    Builder b;
    b.BarWidth = 0.02;
    b.BarHeight = 0.3;
    b.AddBar_Char(QLatin1Char('X'));
    EXPECT_TRUE(b.Bars.BarList.isEmpty());
    EXPECT_DOUBLE_EQ(b.CurrentX, 2.5 * 0.02);

    struct Expect {
        char ch;
        double y, h;
    };
    for (const Expect& e :
         {Expect{'F', 0, 0.3}, Expect{'0', 0, 0.3}, Expect{'A', 0, 0.6666666667 * 0.3},
          Expect{'D', 0.1, 0.6666666667 * 0.3}, Expect{'T', 0.1, 0.1}}) {
        Builder c;
        c.BarHeight = 0.3;
        c.AddBar_Char(QLatin1Char(e.ch));
        ASSERT_EQ(c.Bars.BarList.size(), 1) << e.ch;
        EXPECT_DOUBLE_EQ(c.Bars.BarList[0].FOffsetY, e.y) << e.ch;
        EXPECT_DOUBLE_EQ(c.Bars.BarList[0].FBarHeight, e.h) << e.ch;
    }

    Builder s;
    s.BarWidth = 0.01;
    s.BarRatio = 2;
    s.BarHeight = 0.2;
    s.AddBar_Str(QStringLiteral("01"));
    ASSERT_EQ(s.Bars.BarList.size(), 2);
    EXPECT_DOUBLE_EQ(s.Bars.BarList[0].FOffsetY, 0.1);
    EXPECT_DOUBLE_EQ(s.Bars.BarList[0].FBarHeight, 0.1);
    EXPECT_DOUBLE_EQ(s.Bars.BarList[1].FOffsetX, 0.03);
    EXPECT_DOUBLE_EQ(s.Bars.BarList[1].FBarHeight, 0.2);
}

TEST(BarList, SizeUniteAndAssign) {
    TBars bars;
    EXPECT_EQ(bars.BarsSize().Width, 0);
    EXPECT_EQ(bars.BarsSize().Height, 0);
    bars.BarList.append(TBar::Create(0, 0, 0.1, 0.5));
    bars.BarList.append(TBar::Create(0.9, 0.2, 0.1, 0.5, false)); // light bars count too
    EXPECT_FLOAT_EQ(bars.BarsSize().Width, 1.0);
    EXPECT_FLOAT_EQ(bars.BarsSize().Height, 0.7);

    const TBar united =
        UniteBar(TBar::Create(0.2, 0.1, 0.1, 0.1), TBar::Create(0.5, 0.3, 0.1, 0.2, false));
    EXPECT_DOUBLE_EQ(united.FOffsetX, 0.2);
    EXPECT_DOUBLE_EQ(united.FOffsetY, 0.1);
    EXPECT_DOUBLE_EQ(united.FBarWidth, 0.4);
    EXPECT_DOUBLE_EQ(united.FBarHeight, 0.4);
    EXPECT_TRUE(united.FIsBlackBar);

    TBars copy;
    bars.Part1StartPos = 0.25;
    bars.SetSupplementStopPos(0.75);
    copy.Assign(&bars);
    EXPECT_EQ(copy.BarList.size(), 2);
    EXPECT_EQ(copy.Part1StartPos, 0.25);
    EXPECT_EQ(copy.GetSupplementStopPos(), 0.75);
    copy.Assign(nullptr);
    EXPECT_EQ(copy.BarList.size(), 2);
}

TEST(Margin, ConstructorsSettersAndText) {
    const TMargin m(0.5, -1, 0, 2);
    EXPECT_EQ(m.Left(), 0.5);
    EXPECT_EQ(m.Top(), 0);
    EXPECT_EQ(m.Bottom(), 2);
    TMargin n(1.0);
    n.SetLeft(-3);
    n.SetTop(0);
    n.SetRight(0.25);
    EXPECT_EQ(n, TMargin(1, 1, 0.25, 1));

    TMargin read;
    const TMargin precise(0.0104166666666667, 1, 2.54, 25.4);
    ASSERT_TRUE(read.FromText(precise.ToText()));
    EXPECT_DOUBLE_EQ(read.Left(), 0.0104166666666667);
    EXPECT_EQ(read, precise);
    EXPECT_FALSE(read.FromText(QStringLiteral("1,2,3")));
    EXPECT_FALSE(read.FromText(QStringLiteral("1,2,x,4")));
    EXPECT_EQ(read, precise);
}

TEST(Units, ConversionsAndHelpers) {
    using U = TUnitFunctions;
    EXPECT_DOUBLE_EQ(U::ConvertToInch(U::Millimeter, 25.4), 1.0);
    EXPECT_DOUBLE_EQ(U::ConvertToInch(U::Centimeter, 2.54), 1.0);
    EXPECT_EQ(U::ConvertToInch(U::Other, 3), 0);
    EXPECT_DOUBLE_EQ(U::ConvertToUnit(U::Inch, U::Millimeter, 2, 2), 50.8);
    EXPECT_DOUBLE_EQ(U::ConvertToUnit(U::Millimeter, U::Inch, 2, 10), 0.393700787);
    EXPECT_DOUBLE_EQ(U::ConvertToUnit(U::Centimeter, U::Millimeter, 2, 1.5), 15);
    EXPECT_DOUBLE_EQ(U::ConvertToUnit(U::Millimeter, U::Centimeter, 2, 15), 1.5);
    EXPECT_EQ(U::ConvertToUnit(U::Other, U::Inch, 2, 1), 0);
    EXPECT_EQ(U::CeilProduct(2.5, 1.1), 3);
    EXPECT_EQ(U::ReverseString(QStringLiteral("abc")), QStringLiteral("cba"));
}

TEST(CheckDigits, SharedFunctions) {
    EXPECT_EQ(CheckDigitGS1Mod10(QStringLiteral("0001234560001234")), 9);
    EXPECT_EQ(CheckDigitGS1Mod10(QStringLiteral("400638133393")), 1);         // EAN 4006381333931
    EXPECT_EQ(CheckDigitDeutschePostMod10(QStringLiteral("56310243031")), 3); // Identcode
    EXPECT_EQ(CheckDigitLuhn(QStringLiteral("123456789")), 7);
    EXPECT_EQ(CheckDigitVicsMod10(QStringLiteral("1234567890123456")), 0);
    // 1+3+5+7+9 + 11*(2+4+6+8+0) = 245, digit sum 11.
    EXPECT_EQ(CheckDigitItalianPost(QStringLiteral("1234567890")), 1);
    for (auto f : {CheckDigitGS1Mod10, CheckDigitDeutschePostMod10, CheckDigitLuhn,
                   CheckDigitVicsMod10, CheckDigitItalianPost})
        EXPECT_EQ(ErrorOf([f] { f(QString()); }), QStringLiteral("Empty string!"));
}

TEST(Radix, TextValuePowerAndBytes) {
    EXPECT_EQ(RadixText(255, 16, 4), QStringLiteral("00FF"));
    EXPECT_EQ(RadixText(0, 2, 0), QStringLiteral("0"));
    EXPECT_EQ(RadixText(35, 36, 1), QStringLiteral("Z"));
    EXPECT_EQ(RadixValue(QStringLiteral("ff"), 16), 255);
    EXPECT_EQ(RadixValue(QStringLiteral("101"), 2), 5);
    EXPECT_EQ(RadixValue(QStringLiteral("1-"), 10), 9); // outside the alphabet counts as -1
    EXPECT_EQ(IntPower(3, 4), 81);
    EXPECT_EQ(IntPower(7, 0), 1);
    EXPECT_EQ(IntPower(7, -2), 1);

    // Shift-JIS: one value per double-byte character, single bytes alone.
    const QVector<int> sjis = CodePageValues(QStringLiteral("A") + QChar(0x3042), "SHIFT_JIS");
    EXPECT_EQ(sjis, (QVector<int>{0x41, 0x82A0}));
    EXPECT_FALSE(ErrorOf([] { CodePageValues(QString(QChar(0x3042)), "ISO-8859-1"); }).isEmpty());
    EXPECT_EQ(LowBytes(QStringLiteral("A") + QChar(0x1E9)), (QVector<int>{0x41, 0xE9}));
}
