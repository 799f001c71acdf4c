// Code 128: symbol values of worked examples, module patterns against libzint, and decoding
// of what the component draws with zxing-cpp.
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

QVector<int> Encode128(const QString& data, TCode128CodeSet set = c128Auto) {
    TCode128 encoder;
    encoder.CodeSet = set;
    encoder.SetCode(data);
    encoder.MakeBarcode();
    return encoder.Values;
}

// Values without start and check.
QVector<int> Data(const QVector<int>& values) {
    return values.mid(1, values.size() - 2);
}

QString Ch(int code) {
    return QString(QChar(code));
}

std::string Latin1ToUtf8(const QString& text) {
    return text.toStdString();
}

} // namespace

TEST(Code128Values, WorkedExamples) {
    // '123456': Start C, 12, 34, 56.
    QVector<int> v = Encode128(QStringLiteral("123456"));
    EXPECT_EQ(v.first(), kStartC);
    EXPECT_EQ(Data(v), (QVector<int>{12, 34, 56}));
    EXPECT_EQ(v.last(), (105 + 12 * 1 + 34 * 2 + 56 * 3) % 103);

    // 'AB12345': B, A, B, '1' in B, Code C, 23, 45.
    v = Encode128(QStringLiteral("AB12345"));
    EXPECT_EQ(v.first(), kStartB);
    EXPECT_EQ(Data(v), (QVector<int>{33, 34, 17, kCodeC, 23, 45}));

    // A lower-case letter followed by a control character: Shift, not a set change.
    v = Encode128(QStringLiteral("a") + Ch(9) + QStringLiteral("b"));
    EXPECT_EQ(Data(v), (QVector<int>{65, kShift, 9 + 64, 66}));

    // First character 202: explicit mode, Start B, no automatic changes even for digits.
    v = Encode128(Ch(202) + QStringLiteral("123456"));
    EXPECT_EQ(v.first(), kStartB);
    EXPECT_EQ(Data(v), (QVector<int>{17, 18, 19, 20, 21, 22}));

    // Explicit switches inside the text.
    v = Encode128(Ch(201) + QStringLiteral("A") + Ch(203) + QStringLiteral("1234"));
    EXPECT_EQ(v.first(), kStartA);
    EXPECT_EQ(Data(v), (QVector<int>{33, kCodeC, 12, 34}));
}

TEST(Code128Values, ForcedSetsAndCleaning) {
    TCode128 encoder;
    encoder.CodeSet = c128CodeC;
    encoder.SetCode(QStringLiteral("12a345"));
    EXPECT_EQ(encoder.GetCode(), QStringLiteral("012345"));
    encoder.MakeBarcode();
    EXPECT_EQ(encoder.Values.first(), kStartC);
    EXPECT_EQ(Data(encoder.Values), (QVector<int>{1, 23, 45}));

    encoder.CodeSet = c128CodeA;
    encoder.SetCode(QStringLiteral("AbC") + Ch(13));
    EXPECT_EQ(encoder.GetCode(), QStringLiteral("AC") + Ch(13)); // 'b' is not in set A
    encoder.CodeSet = c128CodeB;
    encoder.SetCode(QStringLiteral("Ab") + Ch(13));
    EXPECT_EQ(encoder.GetCode(), QStringLiteral("Ab"));
    encoder.SetCode(Ch(13));
    EXPECT_EQ(encoder.GetCode(), QStringLiteral("0")); // nothing left

    // Automatic: characters beyond Latin-1 are dropped, function characters are kept.
    encoder.CodeSet = c128Auto;
    encoder.SetCode(QStringLiteral("A") + QChar(0x20AC) + Ch(193) + QStringLiteral("B"));
    EXPECT_EQ(encoder.GetCode(), QStringLiteral("A") + Ch(193) + QStringLiteral("B"));
}

TEST(Code128Values, SingleSelectorDoesNotHang) {
    for (int c : {201, 202, 203}) {
        const QVector<int> v = Encode128(Ch(c));
        EXPECT_EQ(v.size(), 2) << c; // start and check only
    }
}

TEST(Code128Values, FunctionCharacters) {
    QVector<int> v =
        Encode128(QStringLiteral("AB") + Ch(194) + Ch(195) + Ch(196) + QStringLiteral("C"));
    EXPECT_EQ(Data(v), (QVector<int>{33, 34, kFnc2, kFnc3, kCodeB, 35}));
    // FNC1 in set C stays in C; the GS1 marker 200 counts as FNC1 too.
    v = Encode128(QStringLiteral("1234") + Ch(193) + QStringLiteral("5678") + Ch(200) +
                  QStringLiteral("90"));
    EXPECT_EQ(v.first(), kStartC);
    EXPECT_EQ(Data(v), (QVector<int>{12, 34, kFnc1, 56, 78, kFnc1, 90}));
    // NUL is value 64 of set A.
    v = Encode128(Ch(128) + QStringLiteral("A"));
    EXPECT_EQ(v.first(), kStartA);
    EXPECT_EQ(Data(v), (QVector<int>{64, 33}));
}

TEST(Code128Patterns, MatchLibzint) {
    // Texts every encoder writes the same way: all set B, all set C.
    for (const char* data : {"Hello World", "123456789012", "code-128!"}) {
        TCode128 encoder;
        encoder.SetCode(QString::fromLatin1(data));
        encoder.MakeBarcode();
        const QStringList ours = DumpModules(encoder.Bars, encoder.BarWidth);
        const QStringList zint = strellis::testing::ZintModules(BARCODE_CODE128, data);
        ASSERT_FALSE(zint.isEmpty());
        ASSERT_EQ(ours.size(), 1);
        EXPECT_EQ(ours.first(), zint.first()) << data;
    }
}

struct DecodeCase {
    const char* name;
    QString data;
    TCode128CodeSet set;
    std::string expected;
};

class Code128Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Code128Decode, BarsAndComponentDecode) {
    const DecodeCase& c = GetParam();
    TCode128 encoder;
    encoder.CodeSet = c.set;
    encoder.SetCode(c.data);
    encoder.MakeBarcode();
    for (int pixels : {2, 3, 5}) {
        const auto decoded =
            DecodeImage(RenderBars(encoder.Bars, encoder.BarWidth, pixels), "Code128");
        ASSERT_TRUE(decoded.ok) << c.name << " at " << pixels << " px";
        EXPECT_EQ(decoded.text, c.expected) << c.name;
    }

    // Through the component and the painter, with print-gain adjustment.
    TBarcodeX component;
    component.SetSymbology(bsCode128);
    component.SetCode128CharSet(c.set);
    component.SetCode(c.data);
    component.SetBarWidth(0.01);
    component.SetBarHeight(0.4);
    component.SetBarWidthAdjustment(0.001);
    const auto decoded = DecodeImage(RenderComponent(component, 400), "Code128");
    ASSERT_TRUE(decoded.ok) << c.name;
    EXPECT_EQ(decoded.text, c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Code128Decode,
    ::testing::Values(
        DecodeCase{"auto_mixed", QStringLiteral("AB12345cd"), c128Auto, "AB12345cd"},
        DecodeCase{"auto_digits", QStringLiteral("0123456789"), c128Auto, "0123456789"},
        DecodeCase{"auto_control",
                   QStringLiteral("ab") + Ch(9) + QStringLiteral("c") + Ch(13) + Ch(10), c128Auto,
                   "ab\tc\r\n"},
        DecodeCase{"auto_nul", QStringLiteral("X") + Ch(128) + QStringLiteral("Y"), c128Auto,
                   std::string("X\0Y", 3)},
        DecodeCase{"auto_fnc1_inside", QStringLiteral("AB") + Ch(193) + QStringLiteral("CD"),
                   c128Auto,
                   "AB\x1D"
                   "CD"},
        DecodeCase{"auto_extended", QStringLiteral("Gr") + QChar(0xFC) + QStringLiteral("sse"),
                   c128Auto,
                   Latin1ToUtf8(QStringLiteral("Gr") + QChar(0xFC) + QStringLiteral("sse"))},
        DecodeCase{"explicit_b_digits",
                   Ch(202) + QStringLiteral("2024") + Ch(203) + QStringLiteral("1234"), c128Auto,
                   "20241234"},
        DecodeCase{"set_a", QStringLiteral("HELLO") + Ch(9) + QStringLiteral("12"), c128CodeA,
                   "HELLO\t12"},
        DecodeCase{"set_b", QStringLiteral("Hello, World!"), c128CodeB, "Hello, World!"},
        DecodeCase{"set_c", QStringLiteral("12345"), c128CodeC, "012345"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Code128Component, ControlTextAndRotation) {
    TBarcodeX component;
    component.SetSymbology(bsCode128);
    component.SetEncodeCtrlText(true);
    component.SetCode(QStringLiteral("AB<gs>cd<Tab>"));
    component.SetBarWidth(0.01);
    component.SetBarHeight(0.5);
    for (TRotateDegree r : {rdNone, rdDegree90, rdDegree180, rdDegree270}) {
        component.SetRotate(r);
        const QImage image = RenderComponent(component, 300);
        const auto decoded = DecodeImage(image, "Code128");
        ASSERT_TRUE(decoded.ok) << r;
        EXPECT_EQ(decoded.text, "AB\x1D"
                                "cd<Tab>")
            << r;
        // Vertical rotations give a tall image.
        const bool vertical = r == rdDegree90 || r == rdDegree270;
        EXPECT_EQ(vertical, image.height() > image.width()) << r;
    }
}
