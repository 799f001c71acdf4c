// Code 93: decoded by zxing-cpp and zbarimg, compared with libzint, check characters.
#include "barcode/symbologies/code93.h"
#include "linear_postal_support.h"

#include <gtest/gtest.h>

using namespace strellis::barcode;
using namespace strellis::testing;

namespace {

struct DecodeCase {
    const char* name;
    QString data;
    bool extended;
    double ratio;
    double adjustment;
};

class Code93Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Code93Decode, ReadersReturnTheData) {
    const DecodeCase& c = GetParam();
    const BuiltSymbol symbol = BuildSymbol(bsCode93, c.data, [&](TBarcodeFactory& f) {
        f.Extended = c.extended;
        f.BarRatio = c.ratio;
        f.BarWidthAdjustment = c.adjustment;
    });
    const QImage image = RenderBars(symbol.bars, kModule, 4);
    const Decoded decoded = DecodeLinear(image, "Code93");
    ASSERT_TRUE(decoded.ok) << c.name;
    // The reader verifies both check characters and drops them.
    EXPECT_EQ(QString::fromStdString(decoded.text), c.data) << c.name;
    const QString path =
        SaveArtifact(image, QStringLiteral("code93_%1.png").arg(QLatin1String(c.name)));
    if (HaveZbar()) {
        EXPECT_EQ(ZbarRead(path), c.data) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Code93Decode,
    ::testing::Values(DecodeCase{"plain_r2", QStringLiteral("TEST93"), false, 2, 0},
                      DecodeCase{"plain_r3_adjusted", QStringLiteral("CODE-93 $/+%"), false, 3,
                                 0.002},
                      DecodeCase{"full_ascii", QStringLiteral("Code 93 a$%!"), true, 2, 0},
                      DecodeCase{"full_ascii_adjusted", QStringLiteral("x@y{z}"), true, 3, 0.0015}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Code93, CheckCharactersOfTheStandardExample) {
    // C is "+" (value 41) and K is "6".
    EXPECT_EQ(BuildSymbol(bsCode93, QStringLiteral("TEST93")).text, QStringLiteral("*TEST93+6*"));
    TCode93 encoder;
    encoder.Extended = false;
    encoder.AddChecksum = true;
    encoder.SetCode(QStringLiteral("TEST93"));
    encoder.MakeBarcode();
    EXPECT_EQ(encoder.ChecksumCode, QStringLiteral("+6"));
    // Without the checks: no check text, two characters fewer.
    const BuiltSymbol noCheck =
        BuildSymbol(bsCode93, QStringLiteral("TEST93"), [](TBarcodeFactory& f) {
            f.AddChecksum = false;
            f.DisplayStartStopChar = false;
        });
    EXPECT_EQ(noCheck.text, QStringLiteral("TEST93"));
    EXPECT_EQ(ModuleRow(noCheck.bars).size() + 18,
              ModuleRow(BuildSymbol(bsCode93, QStringLiteral("TEST93")).bars).size());
}

TEST(Code93, MatchesLibzintPatterns) {
    const char* samples[] = {"TEST93", "Code 93!", "a\x01~"};
    for (const char* sample : samples) {
        EXPECT_EQ(ModuleRow(BuildSymbol(bsCode93, QString::fromLatin1(sample)).bars),
                  ZintRow(BARCODE_CODE93, sample))
            << sample;
    }
}

TEST(Code93, ShiftCheckCharactersShowAsUnderscore) {
    // With full ASCII on, every check token is one of the 47; a shift token shows as "_".
    for (const QString& data : {QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("%%")}) {
        TCode93 encoder;
        encoder.AddChecksum = true;
        encoder.SetCode(data);
        encoder.MakeBarcode();
        const QString shown = encoder.HumanReadableText.mid(1 + data.size(), 2);
        ASSERT_EQ(shown.size(), 2);
        for (QChar ch : shown)
            EXPECT_TRUE(ch == QLatin1Char('_') || !TCode93::PatternOf(QString(ch)).isEmpty());
    }
}

} // namespace
