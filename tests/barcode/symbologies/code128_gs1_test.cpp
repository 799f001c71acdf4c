// GS1-128 and the symbologies built on it: symbol values, human-readable texts, check digits
// and decoding of the drawn symbols.
#include "barcode/bar_dump.h"
#include "barcode/barcode_x.h"
#include "barcode/symbologies/code128.h"
#include "support/barcode_check.h"

#include <gtest/gtest.h>
#include <zint.h>

using namespace strellis::barcode;
using namespace strellis::barcode::code128;
using strellis::testing::DecodeImage;
using strellis::testing::RenderBars;
using strellis::testing::RenderComponent;

namespace {

QString Ch(int code) {
    return QString(QChar(code));
}

struct Built {
    QVector<int> values;
    QString text;
};

Built BuildGs1(const QString& data) {
    TUccEan128 encoder;
    encoder.SetCode(data);
    encoder.MakeBarcode();
    return {encoder.Values, encoder.HumanReadableText};
}

// A component of the symbology with the data, sized to decode well.
std::unique_ptr<TBarcodeX> Component(TBarcodeSymbology symbology, const QString& code) {
    auto component = std::make_unique<TBarcodeX>();
    component->SetSymbology(symbology);
    component->SetCode(code);
    component->SetBarWidth(0.01);
    component->SetBarHeight(0.5);
    return component;
}

std::string Gs(const std::string& a, const std::string& b) {
    return a + "\x1D" + b;
}

} // namespace

TEST(Gs1_128, WorkedExample) {
    const Built b = BuildGs1(QStringLiteral("(01)12345678901231(10)ABC"));
    const QVector<int> expected = {kStartC, kFnc1, 1,  12,     34, 56, 78, 90,
                                   12,      31,    10, kCodeB, 33, 34, 35};
    ASSERT_GE(b.values.size(), expected.size() + 1);
    EXPECT_EQ(b.values.mid(0, expected.size()), expected);
    EXPECT_EQ(b.values.size(), expected.size() + 1); // check only: no FNC1 after the last element
    EXPECT_EQ(b.text, QStringLiteral("(01)12345678901231(10)ABC"));
}

TEST(Gs1_128, FormatCodesRules) {
    // A variable-length element followed by another gets FNC1.
    EXPECT_EQ(TUccEan128::FormatCodes(QStringLiteral("(10)AB(21)7")),
              QStringLiteral("10AB") + Ch(200) + QStringLiteral("217"));
    EXPECT_EQ(TUccEan128::FormatCodes(QStringLiteral("(3103)001234(15)991231")),
              QStringLiteral("310300123415991231"));
    // Text without parentheses passes unchanged, less the identifier markers 202..205.
    EXPECT_EQ(TUccEan128::FormatCodes(Ch(202) + QStringLiteral("0112")), QStringLiteral("0112"));

    auto message = [](const QString& text) {
        try {
            TUccEan128::FormatCodes(text);
        } catch (const BarcodeError& e) {
            return e.text;
        }
        return QStringLiteral("no error");
    };
    EXPECT_EQ(message(QStringLiteral("(01)123")), QStringLiteral("Error"));
    EXPECT_EQ(message(QStringLiteral("(99")), QStringLiteral("Invalid code"));
    EXPECT_EQ(message(QStringLiteral("(1)23")), QStringLiteral("Invalid code"));
    EXPECT_EQ(message(QStringLiteral("(05)23")), QStringLiteral("Invalid code"));
}

TEST(Gs1_128, EmptyAndReadableTexts) {
    const Built empty = BuildGs1(QString());
    EXPECT_EQ(empty.values, (QVector<int>{kStartB, kFnc1, (104 + 102) % 103}));

    // Identifier markers from the mnemonics put the parentheses where they stand.
    EXPECT_EQ(
        BuildGs1(Ch(202) + QStringLiteral("10ABC") + Ch(200) + Ch(202) + QStringLiteral("21X"))
            .text,
        QStringLiteral("(10)ABC(21)X"));
    // Fixed-length element cut short: the rest is appended as it stands.
    EXPECT_EQ(TUccEan128::FormatNormalText(QStringLiteral("0112345")), QStringLiteral("0112345"));
    EXPECT_EQ(TUccEan128::FormatNormalText(QStringLiteral("10AB") + Ch(200) +
                                           QStringLiteral("3103001234")),
              QStringLiteral("(10)AB(3103)001234"));
}

TEST(Gs1_128, ComponentErrorsDrawNothing) {
    for (const char* code : {"(01)123", "(99"}) {
        auto component = Component(bsGS1128, QString::fromLatin1(code));
        EXPECT_EQ(component->GetBarsSize().Width, 0) << code;
    }
    // SSCC-18 without data: the check digit has nothing to work on.
    auto sscc = Component(bsSscc18, QString());
    sscc->SetCode(QString());
    EXPECT_EQ(sscc->GetBarsSize().Width, 0);
    EXPECT_TRUE(sscc->Options().Bars.BarList.isEmpty());
}

struct Gs1Case {
    const char* name;
    TBarcodeSymbology symbology;
    QString code;
    std::string decoded; // what zxing-cpp reads (FNC1 separators as GS)
    QString readable;    // human-readable text
};

class Gs1Decode : public ::testing::TestWithParam<Gs1Case> {};

TEST_P(Gs1Decode, ComponentDecodes) {
    const Gs1Case& c = GetParam();
    auto component = Component(c.symbology, c.code);
    component->UpdateBarcode();
    EXPECT_EQ(component->Options().DefaultHumanReadableText, c.readable);
    for (double width : {0.0075, 0.01, 0.015}) {
        component->SetBarWidth(width);
        const auto decoded = DecodeImage(RenderComponent(*component, 400), "Code128");
        ASSERT_TRUE(decoded.ok) << c.name << " at " << width;
        EXPECT_EQ(decoded.text, c.decoded) << c.name;
    }
    // With bearer bars (frame and rules) and rotated.
    component->SetBarWidth(0.01);
    for (TBearerBarStyle style : {bbsFrame, bbsHorizontalRules}) {
        component->SetBearerBarStyle(style);
        component->SetBearerBarWidth(0.03);
        component->SetQuietZoneWidth(0.12); // the frame needs the quiet zone inside it
        component->SetRotate(rdDegree90);
        const auto decoded = DecodeImage(RenderComponent(*component, 300), "Code128");
        if (!decoded.ok)
            strellis::testing::SaveArtifact(RenderComponent(*component, 300),
                                            QStringLiteral("gs1_bearer_%1.png").arg(c.name));
        ASSERT_TRUE(decoded.ok) << c.name << " bearer " << style;
        EXPECT_EQ(decoded.text, c.decoded) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Gs1Decode,
    ::testing::Values(
        Gs1Case{"three_ais", bsGS1128, QStringLiteral("(01)12345678901231(10)ABC123(21)XYZ"),
                Gs("0112345678901231"
                   "10ABC123",
                   "21XYZ"),
                QStringLiteral("(01)12345678901231(10)ABC123(21)XYZ")},
        Gs1Case{"weight_and_date", bsUccEan128, QStringLiteral("(3103)001234(15)991231(10)L1"),
                "310300123415991231"
                "10L1",
                QStringLiteral("(3103)001234(15)991231(10)L1")},
        // AI (422) has a fixed length but not a predefined one: FNC1 follows it.
        Gs1Case{"fixed_length_then_fnc1", bsGS1128, QStringLiteral("(422)250(10)AB"),
                Gs("422250", "10AB"), QStringLiteral("(422)250(10)AB")},
        // GTIN-14 10012345678902: the check digit 2 is computed over "1001234567890".
        Gs1Case{"scc14", bsScc14, QStringLiteral("011001234567890"), "0110012345678902",
                QStringLiteral("(01)10012345678902")},
        // SSCC-18: 00 + 0 0614141 123456789, check digit 0.
        Gs1Case{"sscc18", bsSscc18, QStringLiteral("0000614141123456789"), "00006141411234567890",
                QStringLiteral("(00)006141411234567890")},
        Gs1Case{"vics_bol", bsVicsBol, QStringLiteral("1234567890123456"), "40212345678901234560",
                QStringLiteral("(402) 12345678901234560")},
        Gs1Case{"usps_pic_91", bsUspsPicUccEan128, QStringLiteral("910012345678901234567"),
                "9100123456789012345677", QStringLiteral("9100 1234 5678 9012 345677")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Gs1Applications, CheckDigitsAndTexts) {
    // FedEx Ground 96: check digit over characters 8..21, not shown.
    TFedExGround96 fedex;
    fedex.SetCode(QStringLiteral("961234567890123456789x"));
    EXPECT_EQ(fedex.GetCode(), QStringLiteral("961234567890123456789"));
    fedex.MakeBarcode();
    EXPECT_EQ(fedex.HumanReadableText, QStringLiteral("(9612345) 67890123456789"));
    const int check = 3; // GS1 modulo 10 of 67890123456789
    const auto decoded = DecodeImage(RenderBars(fedex.Bars, fedex.BarWidth, 3), "Code128");
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.text, "961234567890123456789" + std::to_string(check));

    // VICS SCAC PRO keeps the carrier code and then digits only.
    TVicsScacPro scac;
    scac.SetCode(QStringLiteral("ABCD12x34"));
    EXPECT_EQ(scac.GetCode(), QStringLiteral("ABCD1234"));
    scac.MakeBarcode();
    EXPECT_EQ(scac.HumanReadableText, QStringLiteral("(9012K) ABCD1234"));

    // USPS PIC with a ZIP code: 420 + ZIP, FNC1, 91 + 19 digits, check digit.
    TUspsPicUccEan128 pic;
    pic.SetCode(QStringLiteral("42012345910012345678901234567"));
    pic.MakeBarcode();
    const QString tail = QStringLiteral("91001234567890123456");
    const QString expectedCheck = QStringLiteral("8");
    EXPECT_EQ(QString::number(CheckDigitGS1Mod10(tail)), expectedCheck);
    EXPECT_EQ(pic.HumanReadableText, QStringLiteral("420 12345 9100 1234 56789012 3456 8"));
    const auto picDecoded = DecodeImage(RenderBars(pic.Bars, pic.BarWidth, 3), "Code128");
    ASSERT_TRUE(picDecoded.ok);
    EXPECT_EQ(picDecoded.text, Gs("42012345", (tail + expectedCheck).toStdString()));
}

// Data where both encoders choose the same code sets.
TEST(Gs1_128, ModulesMatchLibzint) {
    struct Case {
        const char* ours;
        const char* zint;
    };
    for (const Case& c : {Case{"(01)12345678901231(10)ABC", "[01]12345678901231[10]ABC"},
                          Case{"(00)006141411234567890", "[00]006141411234567890"}}) {
        TUccEan128 encoder;
        encoder.SetCode(QString::fromLatin1(c.ours));
        encoder.MakeBarcode();
        const QStringList zint = strellis::testing::ZintModules(BARCODE_GS1_128, c.zint);
        ASSERT_EQ(zint.size(), 1) << c.zint;
        EXPECT_EQ(DumpModules(encoder.Bars, encoder.BarWidth).first(), zint.first()) << c.ours;
    }
}
