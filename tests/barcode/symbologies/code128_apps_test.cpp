// Application symbologies on Code 128: USPS PIC, Swiss Post Parcel, ISBT 128 and HIBC.
#include "barcode/bar_dump.h"
#include "barcode/barcode_x.h"
#include "barcode/symbologies/code128.h"
#include "support/barcode_check.h"

#include <gtest/gtest.h>
#include <zint.h>

using namespace strellis::barcode;
using strellis::testing::DecodeImage;
using strellis::testing::RenderBars;
using strellis::testing::RenderComponent;

namespace {

template <typename T> void Build(T& encoder, const QString& code) {
    encoder.SetCode(code);
    encoder.MakeBarcode();
}

std::string Decode(const TAbstractBarcode& encoder) {
    const auto decoded = DecodeImage(RenderBars(encoder.Bars, encoder.BarWidth, 3), "Code128");
    return decoded.ok ? decoded.text : std::string("(unreadable)");
}

} // namespace

TEST(UspsPicCode128, CheckDigitAndGroups) {
    TUspsPicCode128 pic;
    Build(pic, QStringLiteral("1234567890123456789"));
    EXPECT_EQ(pic.HumanReadableText, QStringLiteral("1234 5678 9012 3456 7890"));
    EXPECT_EQ(Decode(pic), "12345678901234567890");
    EXPECT_EQ(pic.Values.first(), code128::kStartC);

    // Short data is padded to 19 digits before the check digit.
    TUspsPicCode128 shortPic;
    Build(shortPic, QStringLiteral("12-34"));
    EXPECT_EQ(shortPic.GetCode(), QStringLiteral("0000000000000001234"));
    EXPECT_EQ(Decode(shortPic).size(), 20u);
}

TEST(SwissPostParcel, SetCAndDottedText) {
    TBarcodeX b;
    b.SetSymbology(bsSwissPostParcel);
    b.SetCode(QStringLiteral("123456789012345678"));
    b.SetBarWidth(0.01);
    b.SetBarHeight(0.5);
    const auto decoded = DecodeImage(RenderComponent(b, 300), "Code128");
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.text, "123456789012345678");
    EXPECT_EQ(b.Options().DefaultHumanReadableText, QStringLiteral("12.34.567890.12345678"));
}

TEST(Isbt128, IdentifiersChecksAndTexts) {
    EXPECT_EQ(TIsbt128::DataIdentifier(DS001), QStringLiteral("="));
    EXPECT_EQ(TIsbt128::DataIdentifier(DS012), QStringLiteral("=\\"));
    EXPECT_EQ(TIsbt128::DataIdentifier(DS016), QStringLiteral("=\""));
    EXPECT_EQ(TIsbt128::DataIdentifier(DS026), QStringLiteral("=]"));
    for (int ds = DS002; ds <= DS026; ++ds)
        EXPECT_EQ(TIsbt128::DataIdentifier(static_cast<TIsbt128DataStructure>(ds)).size(), 2) << ds;
    // ISO/IEC 7064 modulo 37-2 (worked by hand with s := ((s + v) * 2) mod 37).
    EXPECT_EQ(TIsbt128::CheckCharacter(QStringLiteral("G151716123456")), QLatin1Char('E'));
    EXPECT_EQ(TIsbt128::CheckCharacter(QStringLiteral("A9999")), QLatin1Char('3'));

    // DS001: grouped donation number, flags, two blanks, check character (not encoded).
    TIsbt128 din;
    Build(din, QStringLiteral("G15171612345600"));
    EXPECT_EQ(din.HumanReadableText, QStringLiteral("G1517 16 123456 00  E"));
    EXPECT_EQ(Decode(din), "=G15171612345600");

    TIsbt128 other;
    other.DataStructure = DS019;
    Build(other, QStringLiteral("A9999"));
    EXPECT_EQ(other.HumanReadableText, QStringLiteral("A9999  3"));
    EXPECT_EQ(Decode(other), "=;A9999");

    TIsbt128 plain;
    plain.DataStructure = DS002;
    Build(plain, QStringLiteral("E0001"));
    EXPECT_EQ(plain.HumanReadableText, QStringLiteral("E0001"));
    EXPECT_EQ(Decode(plain), "=%E0001");
}

TEST(Isbt128, PainterDrawsTheBoxedCheck) {
    TBarcodeX b;
    b.SetSymbology(bsIsbt128);
    b.SetCode(QStringLiteral("G15171612345600"));
    b.SetBarWidth(0.01);
    b.SetBarHeight(0.5);
    const QImage image = RenderComponent(b, 300);
    strellis::testing::SaveArtifact(image, QStringLiteral("isbt128_ds001.png"));
    const auto decoded = DecodeImage(image, "Code128");
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.text, "=G15171612345600");
    // Something is drawn below the bars (the text line and its box).
    const int textRow = static_cast<int>((0.25 + 0.5 + 0.06) * 300);
    int dark = 0;
    for (int x = 0; x < image.width(); ++x)
        dark += qGray(image.pixel(x, textRow)) < 128;
    EXPECT_GT(dark, 5);
}

TEST(Hibc128, LicMatchesLibzint) {
    THibcLic128 lic;
    Build(lic, QStringLiteral("a123bjc5d6e71"));
    EXPECT_EQ(lic.HumanReadableText, QStringLiteral("*+A123BJC5D6E71G*"));
    const QStringList zint = strellis::testing::ZintModules(BARCODE_HIBC_128, "A123BJC5D6E71");
    ASSERT_EQ(zint.size(), 1);
    EXPECT_EQ(DumpModules(lic.Bars, lic.BarWidth).first(), zint.first());
    EXPECT_EQ(Decode(lic), "+A123BJC5D6E71G");
}

TEST(Hibc128, LicSecondaryAndErrors) {
    EXPECT_EQ(THibcUtils::AssembleLic(QStringLiteral("A123BJC5D6E71/12#0#LOT")),
              QStringLiteral("+A123BJC5D6E71/$$812LOT4"));
    // Quantity and date "0": "$" before the lot.
    const QString noDate = THibcUtils::AssembleLic(QStringLiteral("0#0#L1"));
    EXPECT_TRUE(noDate.startsWith(QStringLiteral("+$L1")));
    EXPECT_EQ(noDate.size(), 5);
    // Primary data in parentheses gives the link character; the part after ")" is dropped.
    const QString linked = THibcUtils::AssembleLic(QStringLiteral("/0#0#9(A123)XYZ"));
    EXPECT_TRUE(linked.startsWith(QStringLiteral("+/$9")));
    EXPECT_EQ(linked[4], THibcUtils::GetChecksum(QStringLiteral("+A123")));
    try {
        THibcUtils::AssembleLic(QStringLiteral("ABC#12"));
        FAIL() << "no error";
    } catch (const BarcodeError& e) {
        EXPECT_EQ(e.text, QStringLiteral("Wrong code!"));
    }
    // The component shows nothing for such data.
    TBarcodeX b;
    b.SetSymbology(bsHibcLic128);
    b.SetCode(QStringLiteral("ABC#12"));
    EXPECT_EQ(b.GetBarsSize().Width, 0);
}

TEST(Hibc128, PasAndReadableText) {
    THibcPas128 pas;
    Build(pas, QStringLiteral("(ABC)123"));
    EXPECT_EQ(pas.HumanReadableText, QStringLiteral("*+/S123T*"));
    EXPECT_EQ(Decode(pas), "+/S123T");

    EXPECT_EQ(THibcUtils::FormatReadableText(QStringLiteral("+A 10"), true),
              QStringLiteral("*+A_1") + QChar(0xD8) + QStringLiteral("*"));
    EXPECT_EQ(THibcUtils::FormatReadableText(QStringLiteral("+A 10"), false),
              QStringLiteral("*+A 10*"));
}
