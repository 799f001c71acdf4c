// The barcode component and its option record: defaults, dirty flag, control texts,
// alignment pairing, rotation, validation messages, unit conversion, add-on codes, data
// checks, properties by name and drawing.
#include "barcode/barcode_x.h"
#include "support/barcode_check.h"

#include <gtest/gtest.h>

using namespace strellis::barcode;
using strellis::testing::DecodeImage;
using strellis::testing::RenderComponent;

namespace {

QString Ch(int code) {
    return QString(QChar(code));
}

QString MessageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const BarcodePropertyError& e) {
        return e.text;
    }
    return QStringLiteral("(accepted)");
}

} // namespace

TEST(Component, Defaults) {
    TBarcodeX b;
    EXPECT_EQ(b.Symbology(), bsCode39);
    EXPECT_EQ(b.Code(), QStringLiteral("1234567890"));
    EXPECT_EQ(b.Options().RealEncodingCode, QStringLiteral("1234567890"));
    EXPECT_TRUE(b.Extended());
    EXPECT_TRUE(b.AddChecksum());
    EXPECT_TRUE(b.DisplayCode());
    EXPECT_EQ(b.CodeAlignment(), taBelowCenter);
    EXPECT_EQ(b.TextAlignment(), taAboveCenter);
    EXPECT_TRUE(b.AutoSize());
    EXPECT_EQ(b.TiffCompression(), tcLZW);
    EXPECT_DOUBLE_EQ(b.CodeFont().pointSizeF(), 10);
    EXPECT_TRUE(b.Options().IsBarcodeChanged);

    // The default symbol is Code 39 of the default data, text below the bars.
    b.SetBarWidth(0.01);
    b.SetBarHeight(0.5);
    const QImage image = RenderComponent(b, 300);
    const auto decoded = DecodeImage(image, "Code39");
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.text.substr(0, 10), "1234567890");
    EXPECT_TRUE(b.Options().DefaultHumanReadableText.contains(QStringLiteral("1234567890")));
}

TEST(Component, DirtyFlag) {
    TBarcodeX b;
    b.UpdateBarcode();
    EXPECT_FALSE(b.Options().IsBarcodeChanged);
    b.SetCode(QStringLiteral("1234567890"));
    EXPECT_FALSE(b.Options().IsBarcodeChanged);
    // Colours, alignment, rotation and size only redraw.
    b.SetBarColor(0xFF112233u);
    b.SetTextAlignment(taBelowLeft);
    b.SetRotate(rdDegree180);
    b.SetWidth(3);
    b.SetText(QStringLiteral("caption"));
    EXPECT_FALSE(b.Options().IsBarcodeChanged);
    b.SetBarWidthAdjustment(0.001);
    EXPECT_TRUE(b.Options().IsBarcodeChanged);
    b.UpdateBarcode();
    b.SetCode(QStringLiteral("42"));
    EXPECT_TRUE(b.Options().IsBarcodeChanged);
}

TEST(Component, ControlTextsAndEscapes) {
    TBarcodeX b;
    b.SetSymbology(bsCode128);
    b.SetEncodeCtrlText(true);
    b.SetCode(QStringLiteral("A<fnc1>B<Gs>"));
    EXPECT_EQ(b.Options().RealEncodingCode,
              QStringLiteral("A") + Ch(200) + QStringLiteral("B") + Ch(29));
    // Switching the option recomputes at once.
    b.SetEncodeCtrlText(false);
    EXPECT_EQ(b.Options().RealEncodingCode, QStringLiteral("A<fnc1>B<Gs>"));

    b.SetEncodeCtrlCode(true);
    b.SetCode(QStringLiteral("<065><066>"));
    EXPECT_EQ(b.Options().RealEncodingCode, QStringLiteral("AB"));
    b.SetCode(QStringLiteral("<300><06>x<255"));
    EXPECT_EQ(b.Options().RealEncodingCode, QStringLiteral("<300><06>x<255"));
    // Escapes first, then mnemonics, when the mnemonics are switched on later.
    b.SetCode(QStringLiteral("<060>CR>"));
    b.SetEncodeCtrlText(true);
    EXPECT_EQ(b.Options().RealEncodingCode, Ch(13));

    // Other symbologies take the text literally.
    TBarcodeX literal;
    literal.SetEncodeCtrlText(true);
    literal.SetCode(QStringLiteral("A<fnc1>B"));
    EXPECT_EQ(literal.Options().RealEncodingCode, QStringLiteral("A<fnc1>B"));

    EXPECT_EQ(ReplaceControlMnemonics(QStringLiteral("<soh><AI2><^c><DEL>")),
              Ch(1) + Ch(202) + Ch(203) + Ch(127));
}

TEST(Component, AlignmentPairingAndGuardBar) {
    TBarcodeX b;
    b.SetTextAlignment(taBelowCenter);
    EXPECT_EQ(b.CodeAlignment(), taAboveCenter);
    b.SetCodeAlignment(taBelowCenter);
    EXPECT_EQ(b.TextAlignment(), taAboveCenter);
    b.SetCodeAlignment(taAboveJustify);
    b.SetTextAlignment(taAboveJustify);
    EXPECT_EQ(b.CodeAlignment(), taBelowJustify);
    b.SetGuardBar(false);
    b.SetCodeAlignment(taAboveRight);
    b.SetGuardBar(true);
    EXPECT_EQ(b.CodeAlignment(), taBelowCenter);
}

TEST(Component, RotationSwapsSize) {
    TBarcodeX b;
    b.SetWidth(2);
    b.SetHeight(0.5);
    b.SetRotate(rdDegree90);
    EXPECT_EQ(b.Width(), 0.5);
    EXPECT_EQ(b.Height(), 2);
    b.SetRotate(rdDegree270);
    EXPECT_EQ(b.Width(), 0.5);
    b.SetRotate(rdDegree180);
    EXPECT_EQ(b.Width(), 2);
    b.SetRotate(rdNone);
    EXPECT_EQ(b.Width(), 2);
}

TEST(Component, ValidationMessages) {
    TBarcodeX b;
    const double width = b.BarWidth();
    EXPECT_EQ(MessageOf([&] { b.SetBarWidth(0); }),
              QStringLiteral("You must specify a number greater than zero."));
    EXPECT_EQ(b.BarWidth(), width);
    EXPECT_EQ(MessageOf([&] { b.SetQuietZoneWidth(0); }), QStringLiteral("(accepted)"));
    EXPECT_EQ(MessageOf([&] { b.SetQuietZoneWidth(-0.1); }),
              QStringLiteral("You must specify a number equal or greater than zero."));
    EXPECT_EQ(MessageOf([&] { b.SetUspsHorizontalBarsCount(0); }),
              QStringLiteral("You must specify an integer number greater than zero."));
    EXPECT_EQ(MessageOf([&] { b.SetPdf417AspectRatio(1.5); }),
              QStringLiteral("The PDF417 Aspect Ratio must be a value between 0 and 1."));
    EXPECT_EQ(MessageOf([&] { b.SetPdf417Columns(31); }),
              QStringLiteral("The number of columns must be a value between 0 and 30."));
    EXPECT_EQ(MessageOf([&] { b.SetPdf417Rows(2); }),
              QStringLiteral(
                  "The number of rows must be a value between 3 and 90. Set zero so that system "
                  "specifies it automatically."));
    EXPECT_EQ(MessageOf([&] { b.SetPdf417Rows(0); }), QStringLiteral("(accepted)"));
    EXPECT_EQ(MessageOf([&] { b.SetPdf417SegmentCount(100000); }),
              QStringLiteral("The Macro PDF417 Segment Count must be a value less than 99999."));
    b.SetPdf417SegmentCount(5);
    EXPECT_EQ(
        MessageOf([&] { b.SetPdf417SegmentIndex(5); }),
        QStringLiteral("The Macro PDF417 Segment Index must be a value less than Segment Count."));
    b.SetPdf417SegmentCount(0);
    EXPECT_EQ(
        MessageOf([&] { b.SetPdf417SegmentIndex(-1); }),
        QStringLiteral("The Macro PDF417 Segment Index must be a value between 0 and 99998."));
    EXPECT_TRUE(MessageOf([&] {
                    b.SetPdf417FileId(QStringLiteral("9"));
                }).startsWith(QStringLiteral("The File ID")));
    EXPECT_EQ(MessageOf([&] { b.SetPdf417FileId(QStringLiteral("123006")); }),
              QStringLiteral("(accepted)"));
    // Out-of-range Aztec module sizes are ignored without a message.
    b.SetAztecCodeModuleSize(7000);
    EXPECT_DOUBLE_EQ(b.AztecCodeModuleSize(), 0.0417);
    b.SetSegmentsPerRow(7);
    EXPECT_EQ(b.SegmentsPerRow(), 4);
    b.SetSegmentsPerRow(22);
    EXPECT_EQ(b.SegmentsPerRow(), 22);
    b.SetSegmentsPerRow(24);
    EXPECT_EQ(b.SegmentsPerRow(), 4);
}

TEST(Component, SupplementCode) {
    TBarcodeX b;
    EXPECT_EQ(MessageOf([&] { b.SetEanUpcSupplementCode(QStringLiteral("123")); }),
              QStringLiteral("The Supplement Code must numbers"));
    b.SetEanUpcSupplement(spDigits2);
    b.SetEanUpcSupplementCode(QStringLiteral("12345"));
    EXPECT_EQ(b.EanUpcSupplementCode(), QStringLiteral("12"));
    TBarcodeX five;
    five.SetEanUpcSupplement(spDigits5);
    five.SetEanUpcSupplementCode(QStringLiteral("12"));
    EXPECT_EQ(five.EanUpcSupplementCode(), QStringLiteral("00012"));
    b.SetEanUpcSupplement(spNone);
    b.SetEanUpcSupplementCode(QStringLiteral("34"));
    EXPECT_EQ(b.EanUpcSupplementCode(), QString());
    EXPECT_EQ(b.GetValidSuppDigits(QString()), QString());
}

TEST(Component, UnitChangeConvertsLengths) {
    TBarcodeX b;
    b.SetMargin(TMargin(0.1, 0, 0.2, 0.3));
    const double barWidth = b.BarWidth(), barHeight = b.BarHeight(), width = b.Width();
    b.SetBarcodeUnit(buMillimeter);
    EXPECT_DOUBLE_EQ(b.BarWidth(), barWidth * 25.4);
    EXPECT_DOUBLE_EQ(b.BarHeight(), barHeight * 25.4);
    EXPECT_DOUBLE_EQ(b.Width(), width * 25.4);
    EXPECT_DOUBLE_EQ(b.Height(), 25.4);
    EXPECT_NEAR(b.Margin().Left(), 2.54, 1e-12);
    EXPECT_EQ(b.Margin().Top(), 0);
    EXPECT_NEAR(b.Margin().Bottom(), 0.3 * 25.4, 1e-12);
    EXPECT_EQ(b.BarRatio(), 2.0);
    EXPECT_DOUBLE_EQ(b.BearerBarWidth(), 0.0315 * 25.4);
    // Encoders still receive inches.
    EXPECT_NEAR(b.Options().ToInch(b.BarWidth()), barWidth, 1e-12);
    b.SetBarcodeUnit(buCentimeter);
    EXPECT_NEAR(b.BarWidth(), barWidth * 2.54, 1e-12);
    b.SetBarcodeUnit(buInch);
    // The factors back to inches are rounded to ten digits.
    EXPECT_NEAR(b.BarWidth(), barWidth, 1e-9);
    EXPECT_NEAR(b.Width(), 1.0, 1e-8);
}

TEST(Component, EmptySymbols) {
    TBarcodeX sscc;
    sscc.SetSymbology(bsSscc18);
    sscc.SetCode(QString());
    EXPECT_EQ(sscc.GetBarsSize().Width, 0);
    EXPECT_EQ(sscc.GetDrawingSize().width(), 0);

    // A failing build empties a symbol that was built before.
    TBarcodeX gs1;
    gs1.SetSymbology(bsGS1128);
    gs1.SetCode(QStringLiteral("(01)12345678901231"));
    EXPECT_GT(gs1.GetBarsSize().Width, 0);
    gs1.SetCode(QStringLiteral("(01)1234"));
    EXPECT_EQ(gs1.GetBarsSize().Width, 0);
    EXPECT_FALSE(gs1.Options().IsBarcodeChanged);
}

TEST(Component, IsbnIsDrawnAsEan13) {
    TBarcodeX b;
    b.SetSymbology(bsIsbn);
    b.SetCode(QStringLiteral("0306406152"));
    b.SetBarWidth(0.013);
    b.SetBarHeight(0.6);
    const auto decoded = DecodeImage(RenderComponent(b, 300), "EAN-13");
    ASSERT_TRUE(decoded.ok);
    // The EAN-13 check digit replaces the ISBN-10 one.
    EXPECT_EQ(decoded.text, "9780306406157");
    EXPECT_TRUE(b.Options().IsEanUpcSymbology);
}

TEST(Component, BearerBarsAndQuietZone) {
    TBarcodeX b;
    b.SetSymbology(bsCode128);
    b.SetQuietZoneWidth(0.1);
    b.UpdateBarcode();
    EXPECT_FALSE(b.Options().HasBearerBar);
    EXPECT_DOUBLE_EQ(b.Options().QuietZoneForText, 0.1);
    b.SetBearerBarStyle(bbsFrame);
    b.UpdateBarcode();
    EXPECT_TRUE(b.Options().HasBearerBar);
    EXPECT_DOUBLE_EQ(b.Options().QuietZoneForText, 0.1 + 0.0315);
    // Symbologies without bearer bars ignore the style.
    b.SetSymbology(bsQRCode);
    b.UpdateBarcode();
    EXPECT_FALSE(b.Options().HasBearerBar);
}

TEST(Component, DataChecks) {
    struct Case {
        TBarcodeSymbology symbology;
        const char* code;
        bool valid;
    };
    const Case cases[] = {
        {bsEan13, "4006381333931", true},
        {bsEan13, "4006381333932", false},
        {bsEan13, "400638133393", true},
        {bsUpcA, "01234567890", true},
        {bsEan8, "1234567", true},
        {bsIsbn, "0-306-40615-2", true},
        {bsIsbn, "0306406153", false},
        {bsIsbn, "9780306406157", true},
        {bsIsbn, "9780306406152", false},
        {bsIsbn, "080442957X", true},
        {bsCode128, "abc\x7f", true},
        {bsCode39, "abc", true},
        {bsPharmacode, "131070", false},
        {bsPharmacode, "1234", true},
        {bsPharmacode, "2", false},
        {bsScc14, "011001234567890", true},
        {bsScc14, "0110012345678", false},
        {bsSscc18, "0000614141123456789", true},
        {bsFedExGround96, "961234567890123456789", true},
        {bsFedExGround96, "9612345678901234567893", true},
        {bsFedExGround96, "9612345678901234567894", false},
        {bsVicsBol, "12345678901234560", true},
        {bsVicsBol, "12345678901234561", false},
        {bsUspsPicUccEan128, "9100123456789012345677", true},
        {bsUspsPicUccEan128, "9100123456789012345678", false},
        {bsSwissPostParcel, "123456789012345678", true},
        {bsAustraliaPost, "1112345678", true},
        {bsNumlyNumber, "12345-123456-123456-12", true},
        {bsQRCode, "anything", true},
    };
    for (const Case& c : cases) {
        TBarcodeX b;
        b.SetSymbology(c.symbology);
        EXPECT_EQ(b.IsCodeValid(QString::fromLatin1(c.code)), c.valid)
            << c.symbology << " " << c.code;
        EXPECT_EQ(b.Options().PaintErrorSign, !c.valid);
    }
    TBarcodeX b;
    b.SetSymbology(bsCode128);
    b.SetCode128CharSet(c128CodeC);
    EXPECT_FALSE(b.IsCodeValid(QStringLiteral("123")));
    EXPECT_TRUE(b.IsCodeValid(QStringLiteral("1234")));
    b.SetCode(QStringLiteral("12"));
    EXPECT_TRUE(b.IsCodeValid()); // the empty argument checks Code
}

TEST(Component, QuietZoneSlots) {
    struct Case {
        TBarcodeSymbology symbology;
        int off[3];
        int on[3];
    };
    const Case cases[] = {{bsUpcA, {2, 1, 1}, {2, 1, 1}}, {bsUpcE, {2, 1, 1}, {2, 1, 1}},
                          {bsEan8, {0, 0, 0}, {2, 1, 1}}, {bsEan13, {1, 1, 0}, {2, 1, 1}},
                          {bsIsbn, {1, 1, 0}, {2, 1, 1}}, {bsCode128, {0, 0, 0}, {0, 0, 0}}};
    for (const Case& c : cases) {
        TBarcodeX b;
        b.SetSymbology(c.symbology);
        for (int dir = 0; dir < 3; ++dir)
            EXPECT_EQ(b.GetQuietZones(dir), c.off[dir]) << c.symbology << " dir " << dir;
        b.SetDisplayLightMarginIndicator(true);
        for (int dir = 0; dir < 3; ++dir)
            EXPECT_EQ(b.GetQuietZones(dir), c.on[dir]) << c.symbology << " dir " << dir;
    }
    TBarcodeX b;
    b.SetSymbology(bsEan13);
    EXPECT_TRUE(b.CanHaveGuardBar());
    b.SetCodeAlignment(taAboveLeft);
    EXPECT_FALSE(b.CanHaveGuardBar());
}

TEST(Component, PropertiesByName) {
    TBarcodeX b;
    b.SetPropertyText(QStringLiteral("QRCodeErrorCorrectionLevel"), QStringLiteral("qrlH"));
    EXPECT_EQ(b.QRCodeErrorCorrectionLevel(), qrlH);
    b.SetPropertyText(QStringLiteral("displaycode"), QStringLiteral("False"));
    EXPECT_FALSE(b.DisplayCode());
    b.SetPropertyText(QStringLiteral("BarWidth"), QStringLiteral("0.02"));
    EXPECT_EQ(b.BarWidth(), 0.02);
    b.SetPropertyText(QStringLiteral("Margin"), QStringLiteral("1,2,3,4"));
    EXPECT_EQ(b.Margin(), TMargin(1, 2, 3, 4));
    b.SetPropertyText(QStringLiteral("BackColor"), QStringLiteral("$FF00FF00"));
    EXPECT_EQ(b.BackColor(), 0xFF00FF00u);
    b.SetPropertyText(QStringLiteral("Symbology"), QStringLiteral("bsQRCode"));
    EXPECT_EQ(b.Symbology(), bsQRCode);
    b.SetPropertyText(QStringLiteral("CodeFont.Style"), QStringLiteral("[fsBold,fsItalic]"));
    EXPECT_TRUE(b.CodeFont().bold());
    EXPECT_TRUE(b.CodeFont().italic());
    EXPECT_EQ(b.GetPropertyText(QStringLiteral("Rotate")), QStringLiteral("rdNone"));
    EXPECT_EQ(b.GetPropertyText(QStringLiteral("Isbt128DataStructure")), QStringLiteral("DS001"));

    // Every property reads and takes back its own text without a change (also the default
    // add-on code "0", which the add-on pattern alone would reject).
    TBarcodeX other;
    for (const QString& name : TBarcodeX::PublishedPropertyNames()) {
        const QString text = b.GetPropertyText(name);
        EXPECT_NO_THROW(other.SetPropertyText(name, text)) << name.toStdString();
    }
    for (const QString& name : TBarcodeX::PublishedPropertyNames())
        EXPECT_EQ(other.GetPropertyText(name), b.GetPropertyText(name)) << name.toStdString();

    EXPECT_EQ(
        MessageOf([&] { b.SetPropertyText(QStringLiteral("BarHeight"), QStringLiteral("0")); }),
        QStringLiteral("You must specify a number greater than zero."));
    EXPECT_NE(MessageOf([&] {
                  b.SetPropertyText(QStringLiteral("NoSuchProperty"), QStringLiteral("1"));
              }),
              QStringLiteral("(accepted)"));
    EXPECT_NE(MessageOf([&] {
                  b.SetPropertyText(QStringLiteral("AddChecksum"), QStringLiteral("maybe"));
              }),
              QStringLiteral("(accepted)"));
    EXPECT_NE(
        MessageOf([&] { b.SetPropertyText(QStringLiteral("BarRatio"), QStringLiteral("2,5")); }),
        QStringLiteral("(accepted)"));
}

TEST(Component, DrawingBoxBorderAndScale) {
    TBarcodeX b;
    b.SetSymbology(bsCode128);
    b.SetCode(QStringLiteral("SIZE"));
    b.SetBarWidth(0.01);
    b.SetDisplayCode(false);
    b.SetAutoSize(false);
    b.SetWidth(2);
    b.SetHeight(0.5);
    b.SetBorderWidth(0.05);
    b.SetBorderColor(0xFFFF0000u);
    b.SetBackColor(0xFF00FF00u);
    EXPECT_NEAR(b.GetDrawingSize().width(), 2.1, 1e-9);
    EXPECT_NEAR(b.GetDrawingSize().height(), 0.6, 1e-9);

    QImage image(300, 100, QImage::Format_RGB32);
    image.setDotsPerMeterX(static_cast<int>(100 / 0.0254));
    image.setDotsPerMeterY(static_cast<int>(100 / 0.0254));
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        b.DrawOnCanvas(&painter, QPointF(0.5, 0.2));
    }
    // Border inside the box, background inside the border, white outside.
    EXPECT_EQ(image.pixelColor(52, 40), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(57, 40), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(40, 40), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(262, 40), QColor(Qt::white));
    // The bars are centred in the box: the symbol is narrower than 2 inches.
    const double barsWidth = b.GetBarsSize().Width;
    const int firstBar = static_cast<int>(100 * (0.55 + (2 - barsWidth) / 2)) + 1;
    EXPECT_EQ(image.pixelColor(firstBar, 40), QColor(Qt::black));

    // The scaled form draws twice as large at the same position.
    b.SetAutoSize(true);
    b.SetBorderWidth(0);
    const QImage one = RenderComponent(b, 100, 0.1, 1.0);
    const QImage two = RenderComponent(b, 100, 0.1, 2.0);
    auto darkExtent = [](const QImage& img) {
        int left = img.width(), right = -1;
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, img.height() / 2) == QColor(Qt::black)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        return std::make_pair(left, right - left);
    };
    const auto [left1, width1] = darkExtent(one);
    const auto [left2, width2] = darkExtent(two);
    EXPECT_NEAR(left1, left2, 1);
    EXPECT_NEAR(width2, 2 * width1, 3);
}

TEST(Component, DisplayCodeAndHorizontalBarsCount) {
    TBarcodeX b;
    b.SetSymbology(bsCode128);
    b.SetCode(QStringLiteral("TEXT"));
    b.SetDisplayCode(false);
    b.UpdateBarcode();
    EXPECT_TRUE(b.Options().DefaultHumanReadableText.isEmpty());
    // Switching the data line back on brings the encoder's text back.
    b.SetDisplayCode(true);
    b.UpdateBarcode();
    EXPECT_EQ(b.Options().DefaultHumanReadableText, QStringLiteral("TEXT"));
    EXPECT_GT(b.GetCodeFontSize().width(), 0);

    TBarcodeX bars;
    bars.SetSymbology(bsUspsHorizontalBars);
    bars.SetCode(QStringLiteral("7"));
    EXPECT_EQ(bars.UspsHorizontalBarsCount(), 7);
    bars.SetCode(QStringLiteral("x"));
    EXPECT_EQ(bars.UspsHorizontalBarsCount(), 7);
}

TEST(Component, AreaLaysTheTextOut) {
    TBarcodeX b;
    b.SetSymbology(bsCode128);
    b.SetCode(QStringLiteral("AREA"));
    b.SetBarWidth(0.01);
    const double lineHeight = b.GetCodeFontSize().height();
    // With an area the box is the area; the data line sits at its bottom.
    const QSizeF box = b.GetDrawingSize(QSizeF(3, 1));
    EXPECT_NEAR(box.width(), 3, 1e-9);
    EXPECT_NEAR(box.height(), 1, 1e-9);
    QImage image(400, 150, QImage::Format_RGB32);
    image.setDotsPerMeterX(static_cast<int>(100 / 0.0254));
    image.setDotsPerMeterY(static_cast<int>(100 / 0.0254));
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        b.DrawOnCanvas(&painter, QPointF(0.2, 0.2), QSizeF(3, 1));
    }
    // The text row (centred over the 3-inch area) is dark somewhere near x = 1.7 inch.
    int dark = 0;
    const int row = static_cast<int>((0.2 + 1 - lineHeight / 2) * 100);
    for (int x = 130; x < 210; ++x)
        dark += qGray(image.pixel(x, row)) < 128;
    EXPECT_GT(dark, 2);
}
