// Codabar: decoded by zxing-cpp and zbarimg, compared with libzint, check characters.
#include "barcode/symbologies/codabar.h"
#include "linear_postal_support.h"

#include <gtest/gtest.h>

using namespace strellis::barcode;
using namespace strellis::testing;

namespace {

struct DecodeCase {
    const char* name;
    QString data;
    TCodabarStartStopChar start;
    TCodabarStartStopChar stop;
    bool check;
    double ratio;
    double adjustment;
    std::string expected; // without start and stop letters
};

class CodabarDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(CodabarDecode, ReadersReturnTheData) {
    const DecodeCase& c = GetParam();
    const BuiltSymbol symbol = BuildSymbol(bsCodabar, c.data, [&](TBarcodeFactory& f) {
        f.CodabarStartChar = c.start;
        f.CodabarStopChar = c.stop;
        f.AddChecksum = c.check;
        f.BarRatio = c.ratio;
        f.BarWidthAdjustment = c.adjustment;
    });
    const QImage image = RenderBars(symbol.bars, kModule, 4);
    const QString path =
        SaveArtifact(image, QStringLiteral("codabar_%1.png").arg(QLatin1String(c.name)));
    const Decoded decoded = DecodeLinear(image, "Codabar");
    ASSERT_TRUE(decoded.ok) << c.name;
    EXPECT_EQ(decoded.text, c.expected) << c.name;
    if (HaveZbar()) {
        const QString letters = QString(QChar('A' + c.start)) + QString::fromStdString(c.expected) +
                                QChar('A' + c.stop);
        const QString read = ZbarRead(path);
        EXPECT_TRUE(read == letters || read == QString::fromStdString(c.expected))
            << read.toStdString();
    }
}

// ":", "/", "." and "+" have no wide space; zxing-cpp sorts their spaces into narrow and
// wide by the middle of the shortest and longest one, which fails on the pixel jitter of an
// adjusted rendering. Those characters are read in an unadjusted symbol.
INSTANTIATE_TEST_SUITE_P(
    Cases, CodabarDecode,
    ::testing::Values(
        DecodeCase{"ab_check_r2", QStringLiteral("40156"), cdbA, cdbB, true, 2, 0, "40156+"},
        DecodeCase{"aa_check_r3", QStringLiteral("40156"), cdbA, cdbA, true, 3, 0, "401560"},
        DecodeCase{"cd_plain", QStringLiteral("-$:/.+123"), cdbC, cdbD, false, 3, 0, "-$:/.+123"},
        DecodeCase{"digits_adjusted", QStringLiteral("-$0123456789"), cdbC, cdbD, false, 3, 0.002,
                   "-$0123456789"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Codabar, MatchesLibzintWithAndWithoutCheck) {
    zint_symbol_config check;
    check.option2 = 1;
    const struct {
        TCodabarStartStopChar start, stop;
        bool check;
        std::string zintData;
    } cases[] = {{cdbA, cdbB, true, "A40156B"},
                 {cdbC, cdbD, false, "C1-2$3D"},
                 {cdbD, cdbA, true, "D9:8/7.6+A"}};
    for (const auto& c : cases) {
        const QString data = QString::fromStdString(c.zintData.substr(1, c.zintData.size() - 2));
        const BuiltSymbol symbol = BuildSymbol(bsCodabar, data, [&](TBarcodeFactory& f) {
            f.CodabarStartChar = c.start;
            f.CodabarStopChar = c.stop;
            f.AddChecksum = c.check;
        });
        EXPECT_EQ(ModuleRow(symbol.bars),
                  ZintRow(BARCODE_CODABAR, c.zintData, c.check ? check : zint_symbol_config{}))
            << c.zintData;
    }
}

TEST(Codabar, ReadableTextAndCleaning) {
    EXPECT_EQ(BuildSymbol(bsCodabar, QStringLiteral("40156")).text, QStringLiteral("A401560A"));
    EXPECT_EQ(BuildSymbol(bsCodabar, QStringLiteral("A40x156B"),
                          [](TBarcodeFactory& f) {
                              f.CodabarStopChar = cdbB;
                              f.DisplayStartStopChar = false;
                          })
                  .text,
              QStringLiteral("40156+"));
    EXPECT_EQ(BuildSymbol(bsCodabar, QStringLiteral("40156"),
                          [](TBarcodeFactory& f) { f.DisplayChecksum = false; })
                  .text,
              QStringLiteral("A40156A"));
}

} // namespace
