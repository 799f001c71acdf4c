// Barcode element: creation defaults, sizing rules, rotation snapping, and drawn symbols read
// back by zxing-cpp.
#include "model/barcode_graph.h"

#include "elements_fixture.h"
#include "model/stream/document_stream.h"
#include "support/barcode_check.h"

#include <gtest/gtest.h>

using namespace strellis;
using namespace strellis::barcode;
using namespace strellis::testing;

namespace {

class BarcodeGraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetScreenPixelsPerInch(96);
        SetPixelSize(0.01);
    }
    TBarcodeGraph* AddBarcode(double l, double t, double w, double h) {
        auto* b = new TBarcodeGraph();
        doc.AddGraph(b);
        b->SetGraphBounds(false, l, t, w, h, 0);
        return b;
    }
    TDocument doc;
};

TEST_F(BarcodeGraphTest, FrameworkDefaults) {
    TBarcodeGraph b;
    const TBarcodeX& x = b.BarCode();
    EXPECT_EQ(x.BarcodeUnit(), buInch);
    EXPECT_EQ(x.Symbology(), bsCode39);
    EXPECT_EQ(x.Code(), "12345678");
    EXPECT_EQ(x.EanUpcSupplement(), spNone);
    EXPECT_EQ(x.EanUpcSupplementCode(), "12345");
    EXPECT_EQ(x.MaxiCodeMode(), mxiMode4);
    EXPECT_TRUE(x.AntiAlias());
    EXPECT_TRUE(x.UseQuietZoneForText());
    EXPECT_EQ(x.BackColor(), 0x00FFFFFFu);
    EXPECT_TRUE(x.DisplayCode());
    EXPECT_EQ(x.CodeAlignment(), taBelowCenter);
    EXPECT_FALSE(x.AddChecksum());
    EXPECT_TRUE(x.DisplayChecksum());
    EXPECT_TRUE(x.DisplayStartStopChar());
    EXPECT_TRUE(x.DisplayLightMarginIndicator());
    EXPECT_EQ(b.BarcodeAlign(), TextAlignHCenter);
    EXPECT_EQ(b.QuietZoneWidth(), 0);
    EXPECT_EQ(b.CtrlHandles().Count(), 14);
}

TEST_F(BarcodeGraphTest, InsertionToolTakesTheDocumentSymbology) {
    struct Case {
        TBarcodeSymbology symbology;
        const char* code;
        bool checksum;
    };
    for (const Case& c : {Case{bsEan13, "012345678901", true}, Case{bsCode39, "12345678", false},
                          Case{bsPostnet, "12345", true}, Case{bsCode128, "12345678", true}}) {
        TDocument d;
        d.NewBarcodeSymbology = c.symbology;
        TRootGraph* root = d.GraphRoot();
        root->Mode = gtInsertBarcode;
        root->MouseDown(mbLeft, {}, 0.5, 0.5);
        root->MouseMove(TShiftState{ssLeft}, 2.5, 1.5);
        root->MouseUp(mbLeft, {}, 2.5, 1.5);
        ASSERT_EQ(root->Graphs().Count(), 1) << SymbologyName(c.symbology).toStdString();
        auto* b = dynamic_cast<TBarcodeGraph*>(root->Graphs()[0]);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->DataValue(), c.code);
        EXPECT_EQ(b->BarCode().Symbology(), c.symbology);
        EXPECT_EQ(b->BarCode().AddChecksum(), c.checksum);
        EXPECT_EQ(b->SuppDataValue(), "12345");
        EXPECT_EQ(b->Fill().Color, 0xFFFFFFu);
        EXPECT_EQ(b->Fill().Alpha, 0);
        EXPECT_EQ(b->Border().Color, 0u);
        EXPECT_EQ(b->Border().Alpha, 255);
    }
}

TEST_F(BarcodeGraphTest, OnlyANewElementTakesTheInsertionSymbology) {
    TBarcodeGraph* b = AddBarcode(0.5, 0.5, 2, 1);
    b->BarCode().SetSymbology(bsQRCode);
    b->SetDataValue("kept");
    doc.NewBarcodeSymbology = bsEan13;
    TDocument loaded;
    LoadDocumentFromBinary(loaded, SaveDocumentToBinary(doc));
    loaded.NewBarcodeSymbology = bsEan13;
    auto* read = dynamic_cast<TBarcodeGraph*>(loaded.GraphRoot()->Graphs()[0]);
    ASSERT_TRUE(read);
    TNotifyValue data;
    data.Graph = read;
    read->Notify(deNewGraphInsert, data);
    EXPECT_EQ(read->BarCode().Symbology(), bsQRCode);
    EXPECT_EQ(read->DataValue(), "kept");
    auto* fresh = new TBarcodeGraph();
    loaded.AddGraph(fresh);
    data.Graph = fresh;
    fresh->Notify(deNewGraphInsert, data);
    EXPECT_EQ(fresh->BarCode().Symbology(), bsEan13);
}

TEST_F(BarcodeGraphTest, SampleCodes) {
    EXPECT_EQ(BarcodeSampleCode(bsUpcA), "01234567890");
    EXPECT_EQ(BarcodeSampleCode(bsGS1DataBarExpanded), "01900123456789083103001234");
    EXPECT_EQ(BarcodeSampleCode(bsUspsFim), "0");
    EXPECT_EQ(BarcodeSampleCode(bsQRCode), "12345678");
}

// A new element's sample passes its own symbology's data check, so a fresh barcode never
// shows the error sign.
TEST_F(BarcodeGraphTest, EverySampleCodePassesItsDataCheck) {
    for (int i = 0; i < kSymbologyCount; ++i) {
        const auto symbology = static_cast<TBarcodeSymbology>(i);
        TBarcodeGraph code;
        code.InitializeForInsertion(symbology);
        const QString problem = code.BarCode().CodeProblem();
        EXPECT_TRUE(problem.isEmpty())
            << SymbologyName(symbology).toStdString() << " \"" << code.GetDataValue().toStdString()
            << "\": " << problem.toStdString();
    }
}

// Changing the symbology in place keeps the user's data (the data check then flags what the new
// symbology refuses); only an untouched sample becomes the new symbology's sample.
TEST_F(BarcodeGraphTest, ChangingTheSymbologyKeepsTheData) {
    const struct {
        TBarcodeSymbology from;
        const char* value; // null: the old symbology's sample
        TGraphDataType type;
        TBarcodeSymbology to;
        const char* expected; // null: the new symbology's sample
        bool refused;
    } cases[] = {
        {bsCode128, nullptr, dtConstant, bsEan13, nullptr, false},
        {bsCode128, "ORDER-17", dtConstant, bsQRCode, "ORDER-17", false},
        {bsCode128, "ORDER-17", dtConstant, bsEan13, "ORDER-17", true},
        {bsEan13, "4006381333931", dtDataTable, bsCode128, "4006381333931", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SymbologyName(c.to).toStdString());
        TBarcodeGraph* b = AddBarcode(0.5, 0.5, 2, 1);
        b->InitializeForInsertion(c.from);
        if (c.value)
            b->SetDataValue(QString::fromLatin1(c.value));
        b->SetDataType(c.type);
        b->ChangeSymbology(c.to);
        EXPECT_EQ(b->BarCode().Symbology(), c.to);
        EXPECT_EQ(b->DataValue(),
                  c.expected ? QString::fromLatin1(c.expected) : BarcodeSampleCode(c.to));
        EXPECT_EQ(b->BarCode().CodeProblem().isEmpty(), !c.refused);
    }
}

TEST_F(BarcodeGraphTest, NewValueResizesAboutTheAlignedEdge) {
    struct Case {
        TTextAlignH align;
        double fixedFraction; // 0 left edge, 0.5 centre, 1 right edge stays
    };
    for (const Case& c :
         {Case{TextAlignHCenter, 0.5}, Case{TextAlignLeft, 0}, Case{TextAlignRight, 1}}) {
        TDocument d;
        auto* b = new TBarcodeGraph();
        d.AddGraph(b);
        b->SetGraphBounds(false, 2, 1, 2, 1, 0);
        b->SetBarcodeAlign(c.align);
        b->SetDataValue("123");
        const double before = b->Left() + c.fixedFraction * b->Width();
        const double w0 = b->Width();
        b->SetDataValue("1234567890ABCDEF");
        EXPECT_EQ(b->BarCode().Code(), "1234567890ABCDEF");
        EXPECT_GT(b->Width(), w0 * 2);
        EXPECT_NEAR(b->Left() + c.fixedFraction * b->Width(), before, 1e-5);
        // The new width is the bar area at the current module.
        EXPECT_NEAR(b->Width(), b->BarCode().GetBarsSize().Width, 1e-5);
    }
}

TEST_F(BarcodeGraphTest, SquareAndRectangularMatrixSymbols) {
    TBarcodeGraph* b = AddBarcode(0, 0, 1, 1);
    b->BarCode().SetSymbology(bsQRCode);
    b->SetGraphBounds(true, 0, 0, 2, 1, 0);
    EXPECT_DOUBLE_EQ(b->Width(), 2);
    EXPECT_DOUBLE_EQ(b->Height(), 2);
    b->BarCode().SetSymbology(bsDataMatrix);
    b->BarCode().SetDataMatrixFormat(dmtxfC8X32);
    b->SetGraphBounds(true, 0, 0, 4, 3, 0);
    EXPECT_DOUBLE_EQ(b->Height(), 1);
    b->BarCode().SetDataMatrixFormat(dmtxfC16X36);
    b->SetGraphBounds(true, 0, 0, 4.5, 3, 0);
    EXPECT_DOUBLE_EQ(b->Height(), 2);
    b->BarCode().SetSymbology(bsCode128);
    b->SetGraphBounds(true, 0, 0, 3, 0.7, 0);
    EXPECT_NEAR(b->Height(), 0.7, 1e-6);
}

TEST_F(BarcodeGraphTest, DataBarStackedHeightFollowsTheModule) {
    TBarcodeGraph* b = AddBarcode(0, 0, 1, 1);
    b->BarCode().SetSymbology(bsGS1DataBarStacked);
    b->SetDataValue("0123456789012");
    // Without a drawing context the size is kept.
    b->SetGraphBounds(true, 0, 0, 2, 3, 0);
    EXPECT_DOUBLE_EQ(b->Height(), 3);
    RenderDocument(doc, 3, 4);
    b->SetGraphBounds(true, 0, 0, 2, 3, 0);
    const double module = b->BarCode().BarWidth() * 2 / b->BarCode().GetBarsSize().Width;
    const double text = b->BarCode().GetCodeFontSize().height();
    EXPECT_NEAR(b->Height(), 13 * module + text, 1e-4);
    EXPECT_LT(b->Height(), 2);
}

TEST_F(BarcodeGraphTest, AngleSnapsToQuarterTurns) {
    TBarcodeGraph* b = AddBarcode(1, 1, 2, 1);
    const std::pair<int, int> cases[] = {{100, 90},  {46, 90},   {45, 0},  {135, 90}, {136, 180},
                                         {225, 180}, {300, 270}, {316, 0}, {0, 0}};
    for (auto [angle, snapped] : cases) {
        b->SetGraphBounds(false, 1, 1, 2, 1, angle);
        b->AdjustAngle();
        EXPECT_EQ(b->Angle(), snapped) << angle;
    }
}

TEST_F(BarcodeGraphTest, ReleasingTheRotateHandleEndsOnAQuarterTurn) {
    doc.GraphRoot()->SetEditMode(emResizeAndRotate);
    TBarcodeGraph* b = AddBarcode(1, 1, 2, 1);
    TRootGraph* root = doc.GraphRoot();
    root->MouseDown(mbLeft, {}, 2, 1.5);
    root->MouseUp(mbLeft, {}, 2, 1.5);
    ASSERT_TRUE(b->IsFocused());
    const TGPPointF handle = b->FromGraphCoord(b->HandleX("rotate"), b->HandleY("rotate"));
    const TGPPointF centre = b->FromGraphCoord(b->RotateCenter().X, b->RotateCenter().Y);
    // Drag the rotate handle round by about 80 degrees.
    const double r = std::hypot(handle.X - centre.X, handle.Y - centre.Y);
    const double a = -90 + 80;
    const double tx = centre.X + r * std::cos(a * M_PI / 180),
                 ty = centre.Y + r * std::sin(a * M_PI / 180);
    root->MouseDown(mbLeft, {}, handle.X, handle.Y);
    for (int i = 1; i <= 4; ++i)
        root->MouseMove(TShiftState{ssLeft}, handle.X + (tx - handle.X) * i / 4,
                        handle.Y + (ty - handle.Y) * i / 4);
    EXPECT_NE(b->Angle() % 90, 0);
    root->MouseUp(mbLeft, {}, tx, ty);
    EXPECT_EQ(b->Angle(), 90);
}

TEST_F(BarcodeGraphTest, BarWidthAndHeightSizeTheElement) {
    TBarcodeGraph* b = AddBarcode(0, 0, 1, 1);
    b->SetBarWidth(0.02);
    EXPECT_DOUBLE_EQ(b->BarCode().BarWidth(), 0.02);
    EXPECT_NEAR(b->Width(), b->BarCode().GetBarsSize().Width + b->QuietZoneWidth(), 1e-5);
    b->SetBarHeight(0.8);
    const double text = b->BarCode().GetCodeFontSize("1234").height();
    EXPECT_NEAR(b->Height(), b->BarCode().GetBarsSize().Height + b->QuietZoneWidth() + text, 1e-5);
}

TEST_F(BarcodeGraphTest, SupplementKeepsTheBarWidth) {
    TBarcodeGraph* b = AddBarcode(0, 0, 2, 1);
    b->BarCode().SetSymbology(bsEan13);
    b->BarCode().SetEanUpcSupplement(spDigits5);
    b->SetDataValue("012345678901");
    const double module = b->BarCode().BarWidth();
    b->SetSuppDataValue("54321");
    EXPECT_EQ(b->BarCode().EanUpcSupplementCode(), "54321");
    EXPECT_DOUBLE_EQ(b->BarCode().BarWidth(), module);
    EXPECT_NEAR(b->Width(), b->BarCode().GetBarsSize().Width + b->QuietZoneWidth(), 1e-5);
}

TEST_F(BarcodeGraphTest, DrawnSymbolFillsTheBoxAndDecodesAtAnyZoom) {
    struct Case {
        TBarcodeSymbology symbology;
        const char* value;
        const char* format;
        double w, h;
    };
    const Case cases[] = {{bsCode128, "STRELLIS-42", "Code128", 2.6, 0.9},
                          {bsQRCode, "https://example.org/label", "QRCode", 1.2, 1.2},
                          {bsEan13, "400638133393", "EAN13", 1.8, 1.0}};
    for (const Case& c : cases) {
        TDocument d;
        auto* b = new TBarcodeGraph();
        d.AddGraph(b);
        b->BarCode().SetSymbology(c.symbology);
        b->BarCode().SetAddChecksum(c.symbology != bsCode39);
        b->SetDataValue(c.value);
        b->SetGraphBounds(false, 0.3, 0.3, c.w, c.h, 0);
        b->Border().Color = 0;
        for (float zoom : {1.0f, 2.0f}) {
            const QImage image = RenderDocument(d, c.w + 0.6, c.h + 0.6, 96, zoom);
            SaveArtifact(image, QStringLiteral("barcode_element_%1_%2x.png")
                                    .arg(SymbologyName(c.symbology))
                                    .arg(int(zoom)));
            const Decoded decoded = DecodeImage(image, c.format);
            EXPECT_TRUE(decoded.ok) << c.format << " at zoom " << zoom;
            // EAN-13 reads back with its check digit.
            EXPECT_EQ(decoded.text.rfind(c.value, 0), 0u) << c.format << ": " << decoded.text;
            // Everything painted lies inside the box, and the bars reach both side edges.
            const auto ink = InkBounds(image);
            ASSERT_TRUE(ink);
            const double px = 96 * zoom;
            EXPECT_GE(ink->left(), int(0.3 * px) - 1) << c.format;
            EXPECT_LE(ink->right(), int((0.3 + c.w) * px) + 1) << c.format;
            EXPECT_LE(ink->bottom(), int((0.3 + c.h) * px) + 1) << c.format;
            EXPECT_GT(ink->width(), (c.w - 0.35) * px) << c.format;
        }
    }
}

TEST_F(BarcodeGraphTest, RedrawingAnUnchangedElementKeepsTheFittedModule) {
    TBarcodeGraph* b = AddBarcode(0.2, 0.2, 2.2, 0.8);
    b->BarCode().SetSymbology(bsEan13);
    b->BarCode().SetAddChecksum(true);
    b->SetDataValue("400638133393");
    b->SetGraphBounds(false, 0.2, 0.2, 2.2, 0.8, 0);
    RenderDocument(doc, 3, 1.2);
    const double width = b->BarCode().BarWidth(), height = b->BarCode().BarHeight();
    RenderDocument(doc, 3, 1.2);
    EXPECT_EQ(b->BarCode().BarWidth(), width);
    EXPECT_EQ(b->BarCode().BarHeight(), height);
    // A matrix symbol settles too.
    TBarcodeGraph* qr = AddBarcode(0.2, 0.2, 1, 1);
    qr->BarCode().SetSymbology(bsQRCode);
    qr->SetGraphBounds(false, 0.2, 0.2, 1, 1, 0);
    RenderDocument(doc, 3, 1.2);
    const double qrModule = qr->BarCode().BarWidth(), qrHeight = qr->BarCode().BarHeight();
    RenderDocument(doc, 3, 1.2);
    RenderDocument(doc, 3, 1.2);
    EXPECT_EQ(qr->BarCode().BarWidth(), qrModule);
    EXPECT_EQ(qr->BarCode().BarHeight(), qrHeight);
    // Widening the box widens the modules.
    b->SetGraphBounds(false, 0.2, 0.2, 2.64, 0.8, 0);
    RenderDocument(doc, 3, 1.2);
    EXPECT_GT(b->BarCode().BarWidth(), width * 1.1);
}

TEST_F(BarcodeGraphTest, QuarterTurnedElementStillDecodes) {
    TBarcodeGraph* b = AddBarcode(0.7, 1.5, 2.6, 0.9);
    b->BarCode().SetSymbology(bsCode128);
    b->BarCode().SetAddChecksum(true);
    b->SetDataValue("TURNED-90");
    b->SetGraphBounds(false, 0.7, 1.5, 2.6, 0.9, 0);
    b->SetGraphBounds(false, b->Left(), b->Top(), 2.6, 0.9, 90);
    const TFloatRect box = b->GetAbsoluteBounds();
    ASSERT_GT(box.Left, 0);
    ASSERT_GT(box.Top, 0);
    const QImage image = RenderDocument(doc, box.Right + 0.3, box.Bottom + 0.3, 96, 1.5f);
    const auto ink = InkBounds(image);
    ASSERT_TRUE(ink);
    EXPECT_GT(ink->height(), ink->width()); // standing upright
    const Decoded decoded = DecodeImage(image, "Code128");
    EXPECT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.text, "TURNED-90");
}

TEST_F(BarcodeGraphTest, CentimetreDocumentDrawsAtTheMillimetreSize) {
    QImage images[2];
    int i = 0;
    for (TUnitType unit : {Millimeter, Centimeter}) {
        TDocument d;
        d.SetUnitType(unit);
        auto* b = new TBarcodeGraph();
        d.AddGraph(b);
        b->BarCode().SetSymbology(bsCode128);
        b->SetDataValue("CM-MM");
        b->SetGraphBounds(false, 5, 5, 50, 20, 0);
        images[i++] = RenderDocument(d, 60, 30, 96);
    }
    const auto a = InkBounds(images[0]), b = InkBounds(images[1]);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
    EXPECT_TRUE(DecodeImage(images[1], "Code128").ok);
}

TEST_F(BarcodeGraphTest, ComponentSettingsTravelInTheNestedStream) {
    TBarcodeGraph* b = AddBarcode(0.2, 0.2, 2, 1);
    b->BarCode().SetSymbology(bsQRCode);
    b->BarCode().SetQRCodeErrorCorrectionLevel(qrlH);
    b->SetDataValue("nested");
    b->SetSuppDataType(dtDataTable);
    b->SetSuppDataExpression("Addon");
    b->SetBarcodeAlign(TextAlignRight);
    QFont font = b->BarCode().CodeFont();
    font.setBold(true);
    b->BarCode().SetCodeFont(font);
    for (bool text : {false, true}) {
        TDocument loaded;
        if (text)
            LoadDocumentFromText(loaded, SaveDocumentToText(doc));
        else
            LoadDocumentFromBinary(loaded, SaveDocumentToBinary(doc));
        auto* back = dynamic_cast<TBarcodeGraph*>(loaded.GraphRoot()->Graphs()[0]);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->BarCode().Symbology(), bsQRCode);
        EXPECT_EQ(back->BarCode().QRCodeErrorCorrectionLevel(), qrlH);
        EXPECT_EQ(back->BarCode().Code(), "nested");
        EXPECT_TRUE(back->BarCode().CodeFont().bold());
        EXPECT_EQ(back->DataValue(), "nested");
        EXPECT_EQ(back->SuppDataType(), dtDataTable);
        EXPECT_EQ(back->SuppDataExpression(), "Addon");
        EXPECT_EQ(back->BarcodeAlign(), TextAlignRight);
        EXPECT_DOUBLE_EQ(back->Width(), b->Width());
    }
}

} // namespace

// A record loaded into an EAN element read from a file, before the element was ever drawn,
// keeps the room of its data text: reopening a project and showing a row must not shrink the
// element (each reopen used to take the text zone off its width).
TEST_F(BarcodeGraphTest, NewValueBeforeTheFirstDrawingKeepsTheTextZone) {
    TBarcodeGraph* b = AddBarcode(0.2, 0.2, 2.2, 0.8);
    b->BarCode().SetSymbology(bsEan13);
    b->BarCode().SetAddChecksum(true);
    b->SetDataValue("400638133393");
    RenderDocument(doc, 3, 1.2);
    const double width = b->Width();
    b->SetDataValue("590123412345");
    RenderDocument(doc, 3, 1.2);
    ASSERT_NEAR(b->Width(), width, 1e-6);

    // Save, reopen, show a record, save again: twice.
    QByteArray text = SaveDocumentToText(doc);
    for (int reopen = 0; reopen < 2; ++reopen) {
        TDocument copy;
        LoadDocumentFromText(copy, text);
        auto* read = dynamic_cast<TBarcodeGraph*>(copy.GraphRoot()->Graphs()[0]);
        ASSERT_NE(read, nullptr);
        read->SetDataValue("400638133393");
        EXPECT_NEAR(read->Width(), width, 1e-6) << "reopen " << reopen;
        text = SaveDocumentToText(copy);
    }
}
