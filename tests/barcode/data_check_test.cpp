// The data check with its reason (CodeProblem): what each symbology refuses and why, the error
// sign it sets, and that data it accepts is what a reader gets back from the drawn symbol.
#include "barcode/barcode_x.h"
#include "support/barcode_check.h"

#include <gtest/gtest.h>

#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

#include <functional>

using namespace strellis::barcode;
using strellis::testing::DecodeImage;
using strellis::testing::RenderComponent;

namespace {

const QChar kFnc1(200);

struct Case {
    TBarcodeSymbology symbology;
    QString code;
    QString problem; // empty: accepted
    std::function<void(TBarcodeX&)> configure = {};
};

} // namespace

TEST(DataCheck, ReasonsOfTheLengthAndCheckDigitFamilies) {
    const Case cases[] = {
        // EAN/UPC: the check digit is added to one digit fewer (AddChecksum is on by default).
        {bsEan13, QStringLiteral("4006381333931"), {}},
        {bsEan13, QStringLiteral("400638133393"), {}},
        {bsEan13, QStringLiteral("4006381333932"),
         QStringLiteral("the check digit should be 1, "
                        "not 2")},
        {bsEan13, QStringLiteral("12"), QStringLiteral("EAN-13 takes 12 or 13 digits, not 2")},
        {bsEan13, QStringLiteral("40063813339A1"),
         QStringLiteral("EAN-13 takes digits only; \"A\" is not a digit")},
        {bsEan13, QStringLiteral("400638133393"),
         QStringLiteral("EAN-13 takes 13 digits, the last the check digit, since AddChecksum is "
                        "off; 12 were given"),
         [](TBarcodeX& b) { b.SetAddChecksum(false); }},
        {bsEan8, QStringLiteral("12345670"), {}},
        {bsEan8, QStringLiteral("12345671"), QStringLiteral("the check digit should be 0, not 1")},
        {bsUpcA, QStringLiteral("01234567890"), {}},
        {bsUpcA, QStringLiteral("012345678906"),
         QStringLiteral("the check digit should be 5, "
                        "not 6")},
        // UPC-E: a UPC-A number that zero suppression shortens, in the chosen number system.
        {bsUpcE, QStringLiteral("012000003455"), {}},
        {bsUpcE, QStringLiteral("012345678905"),
         QStringLiteral("UPC-E holds only UPC-A numbers that zero suppression shortens; "
                        "012345678905 is not one (use UPC-A)")},
        {bsUpcE, QStringLiteral("112000003452"),
         QStringLiteral("UPC-E data starts with its number system, 0 as UpcESystem is set, not "
                        "1")},
        {bsUpcE,
         QStringLiteral("112000003452"),
         {},
         [](TBarcodeX& b) { b.SetUpcESystem(upcSystem1); }},
        // ITF-14, SCC-14 and SSCC-18.
        {bsItf14, QStringLiteral("0950110153000"), {}},
        {bsItf14, QStringLiteral("09501101530003"), {}},
        {bsItf14, QStringLiteral("09501101530004"),
         QStringLiteral("the check digit should be 3, "
                        "not 4")},
        {bsItf14, QStringLiteral("123"), QStringLiteral("ITF-14 takes 13 or 14 digits, not 3")},
        {bsScc14, QStringLiteral("010950110153000"), {}},
        {bsScc14, QStringLiteral("020950110153000"),
         QStringLiteral("SCC-14 data must start with "
                        "01")},
        {bsSscc18, QStringLiteral("0037612345000000001"), {}},
        {bsSscc18, QStringLiteral("00376123450000000016"),
         QStringLiteral("SSCC-18 takes 19 digits, not 20: 00 and the 17 digits before the check "
                        "digit, which is added")},
        {bsSscc18, QStringLiteral("1037612345000000001"),
         QStringLiteral("SSCC-18 data must start with 00")},
        // GS1 DataBar: a GTIN of up to 13 digits, or 14 with a right check digit.
        {bsGS1DataBar, QStringLiteral("0950110153000"), {}},
        {bsGS1DataBar, QStringLiteral("(01)09501101530003"), {}},
        {bsGS1DataBar, QStringLiteral("09501101530004"),
         QStringLiteral("the check digit should be 3, not 4")},
        {bsGS1DataBarStacked, QStringLiteral("123456789012345"),
         QStringLiteral("GS1 DataBar Stacked takes a GTIN of up to 13 digits, or 14 with its "
                        "check digit; 15 digits were given")},
        {bsGS1DataBarLimited, QStringLiteral("19501101530000"), {}},
        {bsGS1DataBarLimited, QStringLiteral("2950110153000"),
         QStringLiteral("GS1 DataBar Limited holds only GTINs whose first digit (of 14) is 0 or "
                        "1, not 2")},
    };
    for (const Case& c : cases) {
        TBarcodeX b;
        b.SetSymbology(c.symbology);
        if (c.configure)
            c.configure(b);
        b.SetCode(c.code);
        EXPECT_EQ(b.CodeProblem(), c.problem) << c.symbology << " " << c.code.toStdString();
        EXPECT_EQ(b.Options().PaintErrorSign, !c.problem.isEmpty());
        EXPECT_EQ(b.IsCodeValid(), c.problem.isEmpty());
    }
}

TEST(DataCheck, ReasonsOfTheGs1AndTwoDimensionalSymbologies) {
    const Case cases[] = {
        {bsGS1128, QStringLiteral("(420)12345"), {}},
        {bsGS1128, QStringLiteral("42012345"), {}},
        {bsGS1128, QStringLiteral("(420)Caf\u00e9"),
         QStringLiteral("GS1-128 data may hold only the GS1 character set; \"\u00e9\" is not in "
                        "it")},
        {bsGS1128, QStringLiteral("(01)12345678901232"),
         QStringLiteral("the check digit of AI (01) should be 1, not 2")},
        {bsGS1128, QStringLiteral("(17)991341"),
         QStringLiteral("AI (17) needs a date YYMMDD; 991341 is not a date")},
        {bsGS1128, QString(),
         QStringLiteral("there is no data: GS1-128 needs at least one GS1 "
                        "Application Identifier and its data")},
        // The control-text mnemonics of UCC/EAN-128 are checked as the encoder receives them.
        {bsUccEan128, QStringLiteral("10AB<FNC1>17991341"),
         QStringLiteral("AI (17) needs a date YYMMDD; 991341 is not a date"),
         [](TBarcodeX& b) { b.SetEncodeCtrlText(true); }},
        {bsGS1DataBarExpanded, QStringLiteral("(01)09501101530003(3103)001750"), {}},
        {bsGS1DataBarExpanded, QStringLiteral("(01)09501101530003(23)12"),
         QStringLiteral("(23) is not a GS1 Application Identifier")},
        {bsDataMatrix,
         QStringLiteral("[0109501101530003[17150119[10AB-123"),
         {},
         [](TBarcodeX& b) { b.SetDataMatrixGS1Mode(true); }},
        {bsDataMatrix, QStringLiteral("(01)09501101530003"),
         QStringLiteral("\"(01)09501101...\" does not start with a GS1 Application "
                        "Identifier"),
         [](TBarcodeX& b) { b.SetDataMatrixGS1Mode(true); }},
        {bsDataMatrix, QStringLiteral("Caf\u00e9 Cr\u00e8me"), {}},
        {bsDataMatrix, QStringLiteral("5 \u20ac"),
         QStringLiteral("Data Matrix takes only Latin-1 characters; \"\u20ac\" is not one of "
                        "them")},
        {bsPdf417, QStringLiteral("5 \u20ac"),
         QStringLiteral("PDF417 takes only Latin-1 characters; \"\u20ac\" is not one of them")},
        {bsQRCode, QStringLiteral("Caf\u00e9 Cr\u00e8me \u20ac"), {}},
        {bsQRCode, QStringLiteral("12A"),
         QStringLiteral("QR Code numeric mode takes digits only; \"A\" is not a digit"),
         [](TBarcodeX& b) { b.SetQRCodeEncoding(qrecdNumeric); }},
        {bsCode39, QStringLiteral("abc"),
         QStringLiteral("Code 39 takes capitals, digits, blanks and - . $ / + % * (full ASCII is "
                        "off); \"a\" is not one of them"),
         [](TBarcodeX& b) { b.SetExtended(false); }},
        {bsInterleaved2of5, QStringLiteral("12AB34"),
         QStringLiteral("Interleaved 2 of 5 takes digits only; \"A\" is not a digit")},
    };
    for (const Case& c : cases) {
        TBarcodeX b;
        b.SetSymbology(c.symbology);
        if (c.configure)
            c.configure(b);
        b.SetCode(c.code);
        EXPECT_EQ(b.CodeProblem(), c.problem) << c.symbology << " " << c.code.toStdString();
        EXPECT_EQ(b.Options().PaintErrorSign, !c.problem.isEmpty());
    }
    // An explicit argument is checked instead of Code; the sign follows the last check.
    TBarcodeX b;
    b.SetSymbology(bsEan13);
    b.SetCode(QStringLiteral("4006381333931"));
    EXPECT_FALSE(b.CodeProblem(QStringLiteral("4006381333932")).isEmpty());
    EXPECT_TRUE(b.Options().PaintErrorSign);
    EXPECT_TRUE(b.CodeProblem().isEmpty());
    EXPECT_FALSE(b.Options().PaintErrorSign);
}

// What the data check lets through is what a reader gets back; the refused data of the same
// symbologies is drawn as something else or not at all.
TEST(DataCheck, AcceptedDataDecodesAsGivenAndRefusedDataDoesNot) {
    struct Decoding {
        TBarcodeSymbology symbology;
        QString code;
        const char* format;
        std::string expected;     // what zxing-cpp reads from the accepted data
        QString refused;          // data of the same symbology the check refuses
        std::string refusedReads; // what is drawn for it ("" nothing)
    };
    const Decoding cases[] = {
        // 0 12000 00345 5 is UPC-E 0 123450 5; 0 12345 67890 5 has no UPC-E form and was drawn
        // as that same symbol.
        {bsUpcE, QStringLiteral("012000003455"), "UPCE", "01234505", QStringLiteral("012345678905"),
         "01234505"},
        {bsEan13, QStringLiteral("400638133393"), "EAN13", "4006381333931",
         QStringLiteral("4006381333932"), "4006381333931"},
        {bsGS1DataBar, QStringLiteral("09501101530003"), "DataBar", "09501101530003",
         QStringLiteral("09501101530004"), ""},
        {bsSscc18, QStringLiteral("0037612345000000001"), "Code128", "00376123450000000016",
         QStringLiteral("00376123450000000016"), "003761234500000000168"},
    };
    for (const Decoding& c : cases) {
        TBarcodeX b;
        b.SetSymbology(c.symbology);
        b.SetBarWidth(0.013);
        b.SetBarHeight(0.6);
        b.SetCode(c.code);
        ASSERT_TRUE(b.CodeProblem().isEmpty()) << c.format;
        auto decoded = DecodeImage(RenderComponent(b, 300), c.format);
        ASSERT_TRUE(decoded.ok) << c.format;
        EXPECT_EQ(decoded.text, c.expected) << c.format;

        b.SetCode(c.refused);
        EXPECT_FALSE(b.CodeProblem().isEmpty()) << c.format;
        b.UpdateBarcode();
        if (c.refusedReads.empty()) {
            EXPECT_TRUE(b.Options().Bars.BarList.isEmpty()) << c.format;
            continue;
        }
        decoded = DecodeImage(RenderComponent(b, 300), c.format);
        ASSERT_TRUE(decoded.ok) << c.format;
        EXPECT_EQ(decoded.text, c.refusedReads) << c.format;
    }
}

// The other two-dimensional symbologies take text as Latin-1 bytes, their default character
// set: accented Latin text reads back as given with no designator, and text beyond Latin-1 is
// refused by the data check instead of being drawn as something else.
TEST(DataCheck, LatinTextOfTheOtherMatrixSymbologiesReadsBack) {
    struct Matrix {
        TBarcodeSymbology symbology;
        const char* format;
    };
    const Matrix cases[] = {{bsDataMatrix, "DataMatrix"}, {bsAztec, "Aztec"}, {bsPdf417, "PDF417"}};
    for (const Matrix& c : cases) {
        TBarcodeX b;
        b.SetSymbology(c.symbology);
        b.SetBarWidth(0.02);
        b.SetBarHeight(0.06);
        b.SetCode(QStringLiteral("Caf\u00e9 Cr\u00e8me"));
        ASSERT_TRUE(b.CodeProblem().isEmpty()) << c.format;
        const auto decoded = DecodeImage(RenderComponent(b, 300), c.format);
        ASSERT_TRUE(decoded.ok) << c.format;
        EXPECT_EQ(decoded.text, "Caf\xc3\xa9 Cr\xc3\xa8me") << c.format;
        b.SetCode(QStringLiteral("Caf\u00e9 \u20ac"));
        EXPECT_FALSE(b.CodeProblem().isEmpty()) << c.format;
    }
}
