// Code 39 and the symbologies drawn with its patterns: decoded by zxing-cpp and zbarimg,
// compared module by module with libzint, and checked against worked examples.
#include "barcode/symbologies/code39.h"
#include "linear_postal_support.h"

#include <gtest/gtest.h>

using namespace strellis::barcode;
using namespace strellis::testing;

namespace {

struct DecodeCase {
    const char* name;
    QString data;
    bool extended;
    bool check;
    double ratio;
    double adjustment; // inches
    std::string expected;
};

class Code39Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Code39Decode, ReadersReturnTheData) {
    const DecodeCase& c = GetParam();
    const BuiltSymbol symbol = BuildSymbol(bsCode39, c.data, [&](TBarcodeFactory& f) {
        f.Extended = c.extended;
        f.AddChecksum = c.check;
        f.BarRatio = c.ratio;
        f.BarWidthAdjustment = c.adjustment;
    });
    ASSERT_FALSE(symbol.bars.BarList.isEmpty());
    const QImage image = RenderBars(symbol.bars, kModule, 4);
    const Decoded decoded = DecodeLinear(image, "Code39", c.extended);
    ASSERT_TRUE(decoded.ok) << c.name;
    EXPECT_EQ(decoded.text, c.expected) << c.name;

    const QString path =
        SaveArtifact(image, QStringLiteral("code39_%1.png").arg(QLatin1String(c.name)));
    if (!c.extended && HaveZbar()) {
        EXPECT_EQ(ZbarRead(path).toStdString(), c.expected) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Code39Decode,
    ::testing::Values(
        DecodeCase{"plain_check_r2", QStringLiteral("CODE39"), false, true, 2, 0, "CODE39W"},
        DecodeCase{"plain_check_r3", QStringLiteral("CODE39"), false, true, 3, 0, "CODE39W"},
        DecodeCase{"plain_adjusted", QStringLiteral("ABC-123 $/+%"), false, false, 3, 0.002,
                   "ABC-123 $/+%"},
        DecodeCase{"full_ascii_r2", QStringLiteral("Hello, World!"), true, false, 2, 0,
                   "Hello, World!"},
        DecodeCase{"full_ascii_r3_adjusted", QStringLiteral("a$b~{x}"), true, false, 3, 0.0015,
                   "a$b~{x}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Code39, MatchesLibzintPatterns) {
    // zint draws Code 39 with wide elements of two modules.
    zint_symbol_config withCheck;
    withCheck.option2 = 1;
    EXPECT_EQ(ModuleRow(BuildSymbol(bsCode39, QStringLiteral("CODE39"),
                                    [](TBarcodeFactory& f) { f.Extended = false; })
                            .bars),
              ZintRow(BARCODE_CODE39, "CODE39", withCheck));
    EXPECT_EQ(ModuleRow(BuildSymbol(bsCode39, QStringLiteral("a+B\x01"),
                                    [](TBarcodeFactory& f) { f.AddChecksum = false; })
                            .bars),
              ZintRow(BARCODE_EXCODE39, "a+B\x01"));
}

TEST(Code39, CheckCharacterAndReadableText) {
    EXPECT_EQ(BuildSymbol(bsCode39, QStringLiteral("CODE39")).text, QStringLiteral("*CODE39W*"));
    EXPECT_EQ(BuildSymbol(bsCode39, QStringLiteral("CODE39"),
                          [](TBarcodeFactory& f) {
                              f.DisplayStartStopChar = false;
                              f.DisplayChecksum = false;
                          })
                  .text,
              QStringLiteral("CODE39"));
    // Full ASCII: the data is shown, never its two-character replacements.
    EXPECT_EQ(BuildSymbol(bsCode39, QStringLiteral("a"),
                          [](TBarcodeFactory& f) { f.AddChecksum = false; })
                  .text,
              QStringLiteral("*a*"));
}

TEST(Code39, CleaningDropsWhatTheModeCannotCarry) {
    TCode39 plain;
    plain.Extended = false;
    plain.SetCode(QStringLiteral("abc"));
    EXPECT_EQ(plain.Code, QStringLiteral("0"));
    plain.SetCode(QStringLiteral("Ab-1*"));
    EXPECT_EQ(plain.Code, QStringLiteral("A-1"));

    TCode39 full;
    full.SetCode(QStringLiteral("a\u00e9b"));
    EXPECT_EQ(full.Code, QStringLiteral("ab"));
    // "a" is drawn as "+" and "A": start, two characters, stop.
    full.SetCode(QStringLiteral("a"));
    full.MakeBarcode();
    EXPECT_EQ(full.Bars.BarList.size(), 4 * 5);
}

TEST(Code32, MatchesLibzintAndShowsTheItalianForm) {
    const BuiltSymbol symbol = BuildSymbol(bsCode32, QStringLiteral("12345678"));
    EXPECT_EQ(symbol.text, QStringLiteral("A123456788"));
    EXPECT_EQ(ModuleRow(symbol.bars), ZintRow(BARCODE_CODE32, "12345678"));
    // Base 32 characters between the asterisks: "3PRM8N".
    TCode39 reference;
    reference.Extended = false;
    reference.SetCode(QStringLiteral("3PRM8N"));
    reference.BarWidth = kModule;
    reference.MakeBarcode();
    EXPECT_EQ(ModuleRow(symbol.bars), ModuleRow(reference.Bars));
    // Short data is padded to eight digits.
    EXPECT_EQ(BuildSymbol(bsCode32, QStringLiteral("x45")).text.left(9),
              QStringLiteral("A00000045"));
}

TEST(NumlyNumber, NineteenDigitsWithoutCheck) {
    const BuiltSymbol symbol = BuildSymbol(bsNumlyNumber, QStringLiteral("12345-678901-234567-89"));
    EXPECT_EQ(symbol.text, QStringLiteral("ESN 12345-678901-234567-89"));
    EXPECT_EQ(ModuleRow(symbol.bars), ZintRow(BARCODE_CODE39, "1234567890123456789"));
}

TEST(HibcLic39, PrimaryDataMatchesLibzint) {
    // zint draws HIBC 39 with wide elements of three modules.
    const BuiltSymbol symbol = BuildSymbol(bsHibcLic39, QStringLiteral("A123BJC5D6E71"),
                                           [](TBarcodeFactory& f) { f.BarRatio = 3; });
    EXPECT_EQ(ModuleRow(symbol.bars), ZintRow(BARCODE_HIBC_39, "A123BJC5D6E71"));
}

TEST(HibcLic39, SecondaryDataAssembly) {
    // "/" keeps the text before it; quantity 12 (two digits: "$$8"), date 20, lot LOT.
    // Check: + / $ $ 8 1 2 2 0 L O T = 41+40+39+39+8+1+2+2+0+21+24+29 = 246, 246 mod 43 = 31 "V".
    EXPECT_EQ(hibc39::LicAssembly(QStringLiteral("/12#20#LOT")), QStringLiteral("+/$$81220LOTV"));
    // Quantity and date "0": a single "$" before the lot; + $ A B = 41+39+10+11 = 101 -> "F".
    EXPECT_EQ(hibc39::LicAssembly(QStringLiteral("0#0#AB")), QStringLiteral("+$ABF"));
    // A missing second "#" fails the build, so the symbol is empty.
    EXPECT_TRUE(BuildSymbol(bsHibcLic39, QStringLiteral("A#B")).bars.BarList.isEmpty());
}

TEST(HibcLic39, ReadableTextMarksBlanksAndZeros) {
    const BuiltSymbol formatted = BuildSymbol(bsHibcLic39, QStringLiteral("A1 0"));
    // "+A1 0" has the check character 41+10+1+38+0 = 90 mod 43 = 4.
    EXPECT_EQ(formatted.text, QStringLiteral("*+A1_\u00d84*"));
    const BuiltSymbol plain =
        BuildSymbol(bsHibcLic39, QStringLiteral("A1 0"),
                    [](TBarcodeFactory& f) { f.HibcFormatHumanReadableText = false; });
    EXPECT_EQ(plain.text, QStringLiteral("A1 0"));
    // Lower-case data survives full-ASCII cleaning but has no plain Code 39 pattern.
    EXPECT_TRUE(BuildSymbol(bsHibcLic39, QStringLiteral("abc")).bars.BarList.isEmpty());
}

TEST(HibcPas39, PrefixAndCheckCharacter) {
    // "+/123": 41 + 40 + 1 + 2 + 3 = 87, 87 mod 43 = 1.
    const BuiltSymbol symbol = BuildSymbol(bsHibcPas39, QStringLiteral("123"));
    EXPECT_EQ(symbol.text, QStringLiteral("+/1231"));
    EXPECT_EQ(ModuleRow(symbol.bars), ZintRow(BARCODE_CODE39, "+/1231"));
    // A bracketed part becomes the check character of the prefix and that part: "+/AB" is
    // 41 + 40 + 10 + 11 = 102, 102 mod 43 = 16 "G".
    EXPECT_EQ(hibc39::PasFormat(QStringLiteral("X(AB)Y"), QStringLiteral("+/")),
              QStringLiteral("XGY"));
}

struct PostalCase {
    TBarcodeSymbology symbology;
    QString data;
    QString readable;
    std::string drawn;
};

TEST(Postal39, DanishAndFrenchCheckCharacters) {
    const PostalCase cases[] = {
        {bsDanishPostal39, QStringLiteral("cc12345678"), QStringLiteral("*CC123456785DK*"),
         "CC123456785DK"},
        {bsDanishPostal39, QStringLiteral("1234567890"), QStringLiteral("*12345678908DK*"),
         "12345678908DK"},
        {bsDanishPostal39, QStringLiteral("ck12"), QStringLiteral("*CK00000012"), ""},
        {bsFrenchPostal39AR, QStringLiteral("RA12345678"), QStringLiteral("*RA123456786FR*"),
         "RA123456786FR"},
        {bsFrenchPostal39AR, QStringLiteral("x1y2"), QStringLiteral("*RA00000012"), ""},
    };
    for (const PostalCase& c : cases) {
        const BuiltSymbol symbol = BuildSymbol(c.symbology, c.data);
        EXPECT_TRUE(symbol.text.startsWith(c.readable))
            << c.data.toStdString() << " " << symbol.text.toStdString();
        if (!c.drawn.empty()) {
            EXPECT_EQ(ModuleRow(symbol.bars), ZintRow(BARCODE_CODE39, c.drawn)) << c.drawn;
        }
    }
}

} // namespace

namespace {

TEST(Code39, LengthsInMillimetresReachTheEncoderInInches) {
    const BuiltSymbol inch = BuildSymbol(bsCode39, QStringLiteral("MM"));
    const BuiltSymbol mm = BuildSymbol(bsCode39, QStringLiteral("MM"), [](TBarcodeFactory& f) {
        f.BarcodeUnit = buMillimeter;
        f.BarWidth = kModule * 25.4;
        f.BarHeight = 0.3 * 25.4;
    });
    EXPECT_EQ(ModuleRow(mm.bars), ModuleRow(inch.bars));
    ASSERT_FALSE(mm.bars.BarList.isEmpty());
    EXPECT_NEAR(mm.bars.BarList.first().FBarHeight, 0.3, 1e-9);
}

} // namespace
