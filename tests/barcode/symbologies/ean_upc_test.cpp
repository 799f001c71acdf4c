// EAN/UPC encoders: decoded by zxing-cpp, module patterns compared with libzint, and the
// check-digit, zero-suppression and bar-width rules checked against worked examples.
#include "barcode/bar_dump.h"
#include "barcode/barcode_options.h"
#include "barcode/barcode_x.h"
#include "barcode/encoder_registry.h"
#include "barcode/symbologies/ean_upc.h"
#include "support/barcode_check.h"

#include <gtest/gtest.h>

#include <ZXing/GTIN.h>
#include <ZXing/ReadBarcode.h>
#include <zint.h>

namespace strellis::barcode {
namespace {

using testing::DecodeImage;
using testing::RenderBars;
using testing::ZintModules;

constexpr double kModule = 0.01;

TBarcodeOptions EanOptions(TBarcodeSymbology symbology) {
    TBarcodeOptions options;
    options.BarcodeSymbology = symbology;
    options.BarWidth = kModule;
    options.BarHeight = 0.5;
    options.EanUpcSupplementSeparation = 9 * kModule;
    options.EanUpcSupplementTopMargin = 0.05;
    return options;
}

// Builds a symbol the way the option record does: builder, display flags, MakeBarcode.
std::unique_ptr<TAbstractBarcode> Build(const TBarcodeOptions& options, const QString& code) {
    auto encoder = BuildEanUpcEncoder(options.BarcodeSymbology, options, code);
    if (!encoder)
        return nullptr;
    encoder->DisplayCode = options.DisplayCode;
    encoder->DisplayChecksum = options.DisplayChecksum;
    encoder->GuardBar = options.GuardBar;
    encoder->GuardBarHeight = options.ToInch(options.GuardBarHeight);
    encoder->BarWidthAdjustment = options.ToInch(options.BarWidthAdjustment);
    encoder->MakeBarcode();
    return encoder;
}

// Reads main symbol and add-on with zxing-cpp; returns "main" or "main+addon".
std::string DecodeWithAddOn(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_Grayscale8);
    ZXing::ImageView view(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::Lum,
                          static_cast<int>(image.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    hints.setFormats(ZXing::BarcodeFormat::EAN13 | ZXing::BarcodeFormat::EAN8 |
                     ZXing::BarcodeFormat::UPCA | ZXing::BarcodeFormat::UPCE);
    hints.setEanAddOnSymbol(ZXing::EanAddOnSymbol::Require);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return "(not read)";
    const std::string addOn = ZXing::GTIN::EanAddOn(result);
    std::string text = result.text();
    const auto space = text.find(' ');
    if (space != std::string::npos)
        text.resize(space);
    return addOn.empty() ? text : text + "+" + addOn;
}

struct DecodeCase {
    TBarcodeSymbology symbology;
    TUpcESystem system;
    const char* data;
    const char* format;
    const char* decoded;
    const char* humanReadable;
};

TEST(EanUpcTest, ZxingReadsEverySymbology) {
    const DecodeCase cases[] = {
        {bsEan13, upcSystem0, "590123412345", "EAN-13", "5901234123457", "5901234123457"},
        {bsEan13, upcSystem0, "4006381333931", "EAN-13", "4006381333931", "4006381333931"},
        {bsEan8, upcSystem0, "9638507", "EAN-8", "96385074", "96385074"},
        {bsUpcA, upcSystem0, "03600029145", "UPC-A", "036000291452", "036000291452"},
        {bsUpcE, upcSystem0, "01234500006", "UPC-E", "01234565", "01234565"},
        {bsUpcE, upcSystem0, "04210000526", "UPC-E", "04252614", "04252614"},
        {bsUpcE, upcSystem1, "11234000005", "UPC-E", "11234540", "11234540"},
        {bsIsbn, upcSystem0, "0306406152", "EAN-13", "9780306406157", "9780306406157"},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.data);
        TBarcodeOptions options = EanOptions(c.symbology);
        options.UpcESystem = c.system;
        auto encoder = Build(options, QString::fromLatin1(c.data));
        ASSERT_TRUE(encoder);
        EXPECT_EQ(encoder->HumanReadableText.toStdString(), c.humanReadable);
        const auto decoded =
            DecodeImage(RenderBars(encoder->Bars, kModule), "EAN-13|EAN-8|UPC-A|UPC-E");
        ASSERT_TRUE(decoded.ok);
        EXPECT_EQ(decoded.format, c.format);
        EXPECT_EQ(decoded.text, c.decoded);
    }
}

TEST(EanUpcTest, AddOnsAppendedAreReadWithTheMainSymbol) {
    struct Case {
        TBarcodeSymbology symbology;
        TSupplement supplement;
        const char* data;
        const char* addOn;
        const char* expected;
    };
    const Case cases[] = {
        {bsEan13, spDigits2, "978020137962", "12", "9780201379624+12"},
        {bsEan13, spDigits5, "978020137962", "52495", "9780201379624+52495"},
        {bsUpcA, spDigits2, "03600029145", "13", "036000291452+13"},
        {bsUpcA, spDigits5, "03600029145", "00099", "036000291452+00099"},
        {bsEan8, spDigits5, "9638507", "24680", "96385074+24680"},
        {bsUpcE, spDigits2, "01234500006", "47", "01234565+47"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        TBarcodeOptions options = EanOptions(c.symbology);
        options.EanUpcSupplement = c.supplement;
        options.EanUpcSupplementCode = QString::fromLatin1(c.addOn);
        auto encoder = Build(options, QString::fromLatin1(c.data));
        ASSERT_TRUE(encoder);
        EXPECT_GT(encoder->Bars.SupplementStopPos, encoder->Bars.SupplementStartPos);
        EXPECT_NEAR(encoder->Bars.SupplementStartPos - encoder->Bars.Part3StartPos, 9 * kModule,
                    1e-9);
        EXPECT_EQ(DecodeWithAddOn(RenderBars(encoder->Bars, kModule)), c.expected);
    }
}

TEST(EanUpcTest, ModulePatternsMatchLibzint) {
    struct Case {
        TBarcodeSymbology symbology;
        TUpcESystem system;
        const char* data;
        int zintSymbology;
        const char* zintData;
    };
    const Case cases[] = {
        {bsEan13, upcSystem0, "5901234123457", BARCODE_EANX, "5901234123457"},
        {bsEan13, upcSystem0, "2000000000008", BARCODE_EANX, "2000000000008"},
        {bsEan8, upcSystem0, "55123457", BARCODE_EANX, "5512345"},
        {bsUpcA, upcSystem0, "72527273070", BARCODE_UPCA, "72527273070"},
        {bsUpcE, upcSystem0, "01234500006", BARCODE_UPCE, "0123456"},
        {bsUpcE, upcSystem0, "04560000003", BARCODE_UPCE, "0456033"},
        {bsUpcE, upcSystem0, "07890000034", BARCODE_UPCE, "0789343"},
        {bsUpcE, upcSystem1, "12300000450", BARCODE_UPCE, "1234500"},
        {bsEanUpcAddOn2, upcSystem0, "86", BARCODE_EANX, "86"},
        {bsEanUpcAddOn5, upcSystem0, "90000", BARCODE_EANX, "90000"},
        {bsEanUpcAddOn5, upcSystem0, "12345", BARCODE_EANX, "12345"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        TBarcodeOptions options = EanOptions(c.symbology);
        options.UpcESystem = c.system;
        auto encoder = Build(options, QString::fromLatin1(c.data));
        ASSERT_TRUE(encoder);
        const QStringList ours = DumpModules(encoder->Bars, kModule);
        const QStringList zint = ZintModules(c.zintSymbology, c.zintData);
        ASSERT_FALSE(zint.isEmpty());
        ASSERT_EQ(ours.size(), 1);
        EXPECT_EQ(ours.first().toStdString(), zint.first().toStdString());
    }
}

TEST(EanUpcTest, CheckDigitAndLengthCleaning) {
    struct Case {
        TBarcodeSymbology symbology;
        bool addChecksum;
        const char* data;
        const char* code;
    };
    const Case cases[] = {
        {bsEan13, true, "590123412345", "5901234123457"},
        {bsEan13, false, "5901234123450", "5901234123450"}, // wrong check digit kept
        {bsEan13, true, "123", "0000000001236"},
        {bsEan13, true, "12a3", "0000000001236"},
        {bsEan13, false, "123", "0000000000123"},
        {bsEan8, true, "55123450", "55123457"},
        {bsUpcA, true, "0360002914599", "036000291452"},
        {bsUpcE, true, "0123450000", "001234500007"},
        {bsEanUpcAddOn5, true, "12", "00012"},
        {bsEanUpcAddOn2, true, "12345", "12"},
        {bsIsbn, true, "0306406152", "9780306406157"},
        {bsIsbn, true, "9780306406157", "9780306406157"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        TBarcodeOptions options = EanOptions(c.symbology);
        options.AddChecksum = c.addChecksum;
        auto encoder = Build(options, QString::fromLatin1(c.data));
        ASSERT_TRUE(encoder);
        EXPECT_EQ(encoder->GetCode().toStdString(), c.code);
    }
    EXPECT_EQ(TAbstractEanUpc::GetChecksum(QStringLiteral("400638133393")), 1);
    EXPECT_EQ(TAbstractEanUpc::GetChecksum(QStringLiteral("03600029145")), 2);
}

TEST(EanUpcTest, ZeroSuppressionRules) {
    const std::pair<const char*, const char*> cases[] = {
        {"01234500006", "123456"}, // X5 not 0
        {"01234000005", "123454"}, // X4X5 = 40
        {"04560000003", "456033"}, // X3X4X5 = 600: X1 X2 X3 P4 P5 3
        {"01200000345", "123450"}, // X3X4X5 = 000: X1 X2 P3 P4 P5 X3
        {"01210000345", "123451"}, // X3X4X5 = 100
        {"09990000098", "999983"}, // X3X4X5 = 900
    };
    for (const auto& [upcA, body] : cases)
        EXPECT_EQ(TUpcE::SuppressZeros(QString::fromLatin1(upcA)).toStdString(), body) << upcA;
}

TEST(EanUpcTest, TwoDigitAddOnParityFollowsValueModFour) {
    // The first digit's set is the first letter of the parity: set A starts "0001..." with a
    // light element of 3 modules for digit 1 ("2221": light 2), set B with light 1 ("1222").
    auto firstDigitLight = [](const char* digits) {
        TBarcodeOptions options = EanOptions(bsEanUpcAddOn2);
        auto encoder = Build(options, QString::fromLatin1(digits));
        const QString row = DumpModules(encoder->Bars, kModule).first();
        // Start "1011" then the first digit: count light modules before its first dark one.
        int light = 0;
        for (int i = 4; i < row.size() && row[i] == QLatin1Char('0'); ++i)
            ++light;
        return light;
    };
    EXPECT_EQ(firstDigitLight("12"), 2); // 12 mod 4 = 0: "OO", odd "2221"
    EXPECT_EQ(firstDigitLight("13"), 2); // 13 mod 4 = 1: "OE"
    EXPECT_EQ(firstDigitLight("14"), 1); // 14 mod 4 = 2: "EO", even "1222"
    EXPECT_EQ(firstDigitLight("15"), 1); // "EE"
}

TEST(EanUpcTest, BarWidthCorrectionOfDigitsOneTwoSevenEight) {
    // EAN-8 "17000000" without check: digits 1 and 7 in set A on the left, the check position
    // "0"; then compare with the right-hand digits of "00001700".
    TBarcodeOptions options = EanOptions(bsEan8);
    options.AddChecksum = false;
    const double x = kModule / 13;
    auto left = Build(options, QStringLiteral("17000000"));
    const auto& l = left->Bars.BarList;
    // Bars: guard (2), digit '1' set A "2221" dark 2 and 1, digit '7' "1312" dark 3 and 2.
    EXPECT_NEAR(l[2].FBarWidth, 2 * kModule - x, 1e-12);
    EXPECT_NEAR(l[3].FBarWidth, 1 * kModule - x, 1e-12);
    EXPECT_NEAR(l[4].FBarWidth, 3 * kModule + x, 1e-12);
    EXPECT_NEAR(l[5].FBarWidth, 2 * kModule + x, 1e-12);
    EXPECT_NEAR(l[6].FBarWidth, 2 * kModule, 1e-12); // digit 0 unchanged
    // Digit widths stay 7 modules: the centre guard starts at 3 + 4 * 7 modules.
    EXPECT_NEAR(left->Bars.Part1StopPos, 31 * kModule, 1e-12);

    auto right = Build(options, QStringLiteral("00001700"));
    const auto& r = right->Bars.BarList;
    // Guard 2 + four left digits (8 bars) + centre guard 2 = 12; then '1' set C "2221".
    EXPECT_NEAR(r[12].FBarWidth, 2 * kModule + x, 1e-12);
    EXPECT_NEAR(r[14].FBarWidth, 1 * kModule - x, 1e-12);
}

TEST(EanUpcTest, GuardBarsAndPartPositions) {
    TBarcodeOptions options = EanOptions(bsEan13);
    options.GuardBarHeight = 0.1;
    auto encoder = Build(options, QStringLiteral("5901234123457"));
    const TBars& bars = encoder->Bars;
    EXPECT_NEAR(bars.Part1StartPos, 3 * kModule, 1e-9);
    EXPECT_NEAR(bars.Part1StopPos, 45 * kModule, 1e-9);
    EXPECT_NEAR(bars.Part2StartPos, 50 * kModule, 1e-9);
    EXPECT_NEAR(bars.Part2StopPos, 92 * kModule, 1e-9);
    EXPECT_NEAR(bars.Part3StartPos, 95 * kModule, 1e-9);
    int lengthened = 0;
    for (const TBar& bar : bars.BarList)
        if (bar.FBarHeight > 0.55)
            ++lengthened;
    EXPECT_EQ(lengthened, 6); // two bars in each of the three guards

    // UPC-A lengthens its first and last digit too; UPC-E without guard bars records no
    // Part1StartPos and lengthens nothing.
    options.BarcodeSymbology = bsUpcA;
    auto upcA = Build(options, QStringLiteral("03600029145"));
    lengthened = 0;
    for (const TBar& bar : upcA->Bars.BarList)
        if (bar.FBarHeight > 0.55)
            ++lengthened;
    EXPECT_EQ(lengthened, 10);
    EXPECT_NEAR(upcA->Bars.Part1StartPos, 10 * kModule, 1e-9);
    EXPECT_NEAR(upcA->Bars.Part3StartPos, 95 * kModule, 1e-9);

    options.BarcodeSymbology = bsUpcE;
    options.GuardBar = false;
    auto upcE = Build(options, QStringLiteral("01234500006"));
    EXPECT_EQ(upcE->Bars.Part1StartPos, 0);
    EXPECT_NEAR(upcE->Bars.Part2StopPos, 45 * kModule, 1e-9);
    EXPECT_NEAR(upcE->Bars.Part3StartPos, 51 * kModule, 1e-9);
    for (const TBar& bar : upcE->Bars.BarList)
        EXPECT_DOUBLE_EQ(bar.FBarHeight, 0.5);
}

TEST(EanUpcTest, AddOnGeometry) {
    TBarcodeOptions options = EanOptions(bsEan13);
    options.EanUpcSupplement = spDigits5;
    options.EanUpcSupplementCode = QStringLiteral("52495");
    options.GuardBarHeight = 0.1;
    auto encoder = Build(options, QStringLiteral("978020137962"));
    // Add-on bars: from y = top margin, height BarHeight + GuardBarHeight - top margin.
    int addOnBars = 0;
    for (const TBar& bar : encoder->Bars.BarList) {
        if (bar.FOffsetX < encoder->Bars.SupplementStartPos - 1e-12)
            continue;
        ++addOnBars;
        EXPECT_DOUBLE_EQ(bar.FOffsetY, 0.05);
        EXPECT_NEAR(bar.FBarHeight, 0.55, 1e-12);
    }
    EXPECT_EQ(addOnBars, 2 + 5 * 2 + 4); // start, two per digit, four separators
    EXPECT_NEAR(encoder->Bars.SupplementStopPos - encoder->Bars.SupplementStartPos, 47 * kModule,
                1e-9);

    // An empty add-on code adds nothing.
    options.EanUpcSupplementCode.clear();
    auto plain = Build(options, QStringLiteral("978020137962"));
    EXPECT_NEAR(plain->Bars.BarsSize().Width, 95 * kModule, 1e-6);

    // The add-on alone starts at x = 0 with full height.
    options.BarcodeSymbology = bsEanUpcAddOn2;
    auto alone = Build(options, QStringLiteral("86"));
    EXPECT_EQ(alone->HumanReadableText, QStringLiteral("86"));
    EXPECT_DOUBLE_EQ(alone->Bars.BarList.first().FOffsetX, 0);
    EXPECT_DOUBLE_EQ(alone->Bars.BarList.first().FBarHeight, 0.5);
    EXPECT_NEAR(alone->Bars.BarsSize().Width, 20 * kModule, 1e-6);
}

TEST(EanUpcTest, OptionsInMillimetresAreConverted) {
    TBarcodeOptions options = EanOptions(bsEan13);
    options.BarcodeUnit = buMillimeter;
    options.BarWidth = 0.254;
    options.BarHeight = 12.7;
    auto encoder = Build(options, QStringLiteral("5901234123457"));
    EXPECT_NEAR(encoder->BarWidth, 0.01, 1e-12);
    EXPECT_NEAR(encoder->BarHeight, 0.5, 1e-12);
    EXPECT_NEAR(encoder->Bars.BarsSize().Width, 0.95, 1e-6);
    EXPECT_EQ(BuildEanUpcEncoder(bsCode39, options, QStringLiteral("1")), nullptr);
}

TEST(EanUpcTest, ComponentDrawsEan13WithAddOnThatIsRead) {
    TBarcodeX component;
    component.SetSymbology(bsEan13);
    component.SetCode(QStringLiteral("978020137962"));
    component.SetBarWidth(0.01);
    component.SetBarHeight(0.6);
    component.SetGuardBarHeight(0.05);
    component.SetEanUpcSupplement(spDigits5);
    component.SetEanUpcSupplementCode(QStringLiteral("52495"));
    component.SetEanUpcSupplementSeparation(0.09);
    component.SetEanUpcSupplementTopMargin(0.1);
    component.SetDisplayLightMarginIndicator(true);
    const QImage image = testing::RenderComponent(component, 300);
    testing::SaveArtifact(image, QStringLiteral("ean13_addon5_component.png"));
    EXPECT_TRUE(component.Options().IsEanUpcSymbology);
    EXPECT_EQ(component.Options().DefaultHumanReadableText, QStringLiteral("9780201379624"));
    EXPECT_EQ(DecodeWithAddOn(image), "9780201379624+52495");
}

} // namespace
} // namespace strellis::barcode
