// Labels of the previous version imported: page layout, every element kind with its
// properties and units, text encodings and the two forms of the data table.
#include "app/legacy/legacy_label.h"
#include "app/project/label_project.h"
#include "graphics/gp.h"
#include "legacy_writer.h"
#include "model/barcode_graph.h"
#include "model/document.h"
#include "model/image_graph.h"
#include "model/line_shape.h"
#include "model/rect_shapes.h"
#include "model/text_graph.h"
#include "layout/page_options.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace strellis;
using namespace strellis::app;
using strellis::testing::AnsiLines;
using strellis::testing::LegacyLabel;
using strellis::testing::Utf16Lines;

namespace {

constexpr double kTol = 1e-3; // millimetres; units convert in single precision

// Every Import replaces the document, but the table is only reset. A table left untouched by an
// import therefore shows the reset contents, with two columns and "Data1" as its first header.
class LegacyImport : public ::testing::Test {
protected:
    // Imports into a new millimetre document (unless told otherwise) and a new table.
    void Import(const QByteArray& file, TUnitType unit = Millimeter,
                const data::TDataSetting& setting = {},
                const QString& name = QStringLiteral("label.kzt")) {
        // Every import writes to the same file name unless another name is given, so each import
        // overwrites the last one.
        path = dir.filePath(name);
        ASSERT_TRUE(strellis::testing::WriteFile(path, file));
        document = std::make_unique<TDocument>();
        // The unit is set before the import, so the import converts into whatever unit the
        // document already has.
        if (unit != document->UnitType())
            document->SetUnitType(unit);
        table.Reset();
        report = TLegacyImportReport{};
        // A failing ASSERT inside this void helper returns only from the helper. That is why
        // ImportObject checks the document and the graph count before it indexes.
        ASSERT_TRUE(ImportLegacyLabel(*document, table, setting, path, &report));
    }
    // Imports one object block after a minimal header.
    TGraph* ImportObject(const QString& kind, const QStringList& properties) {
        QStringList lines{QStringLiteral("LABELSIZE 288,144"), QStringLiteral("OBJECT ") + kind};
        lines += properties;
        lines << QStringLiteral("End");
        Import(LegacyLabel(AnsiLines(lines)));
        // Null comes back unless exactly one graph was made, so the callers' ASSERT_NE catches
        // both a failed import and a wrong count.
        if (!document || document->GraphRoot()->Graphs().Count() != 1)
            return nullptr;
        return document->GraphRoot()->Graphs()[0];
    }
    TPageOptions& Page() { return *document->PageOptions(); }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<TDocument> document;
    data::TDataTable table;
    TLegacyImportReport report;
};

// Sizes are in points, 1/72 inch: 288 gives 101.6 mm and 144 gives 50.8 mm. A comma counts as a
// decimal point. Paper sizes come in tenths of a millimetre: 2100 gives 210. Margins and gaps come
// in centimetres: "1,5" gives 15 mm. ML, MB and MT are short forms of the margin keys. Unknown
// keys such as SOMETHINGELSE produce no message.
TEST_F(LegacyImport, HeaderSetsThePageLayoutInMillimetres) {
    Import(LegacyLabel(AnsiLines({
        "labelsize 288,144", // keys ignore case
        "LABELCR 5,08",
        "PAPERSIZE 9",
        "PAPERWIDTH 2100",
        "PAPERLENGTH 2970",
        "OUTPUTPRINTERNAME Office Printer 2",
        "ROWS 5",
        "LAYOUTCOLS 2",
        "CUTMARK True",
        "MARGINTOP 1,5",
        "ML 0.5",
        "MARGINRIGHT 0,7",
        "MB 2",
        "HORIZONTALSPACE 0,3",
        "VERTICALSPACE 0.25",
        "LABELCOUNT 10",
        "SOMETHINGELSE 12",
        "PAGENUMBER 1",
    })));
    EXPECT_NEAR(Page().LabelWidth(), 101.6, kTol);
    EXPECT_NEAR(Page().LabelHeight(), 50.8, kTol);
    // The corner radius is stored as a share of the label width: 5.08 / 101.6 = 0.05. A nonzero
    // radius makes the shape a rounded rectangle.
    EXPECT_NEAR(Page().LabelCornerRadius(), 5.08 / 101.6, 1e-6);
    EXPECT_EQ(Page().LabelShape(), lsRoundRect);
    EXPECT_EQ(Page().PaperType(), 9);
    EXPECT_NEAR(Page().PaperWidth(), 210, kTol);
    EXPECT_NEAR(Page().PaperHeight(), 297, kTol);
    EXPECT_EQ(Page().CurPrinterName(), "Office Printer 2");
    EXPECT_EQ(Page().Rows(), 5);
    EXPECT_EQ(Page().Cols(), 2);
    EXPECT_TRUE(Page().PrintCropMark());
    EXPECT_NEAR(Page().MarginTop(), 15, kTol);
    EXPECT_NEAR(Page().MarginLeft(), 5, kTol);
    EXPECT_NEAR(Page().MarginRight(), 7, kTol);
    EXPECT_NEAR(Page().MarginBottom(), 20, kTol);
    EXPECT_NEAR(Page().HorizGap(), 3, kTol);
    EXPECT_NEAR(Page().VertGap(), 2.5, kTol);
    // PAGENUMBER 1 turns on a page footer holding the page-number field.
    EXPECT_EQ(Page().PageFooter(), "%p%");
    EXPECT_TRUE(Page().PrintPageFooter());
    EXPECT_EQ(document->GraphRoot()->Graphs().Count(), 0);
    EXPECT_TRUE(report.Messages.isEmpty()) << report.Texts().join('\n').toStdString();
}

// In an inch document, 144 points give 2 in. MT 2,54 is 2.54 cm, which is 1 in. The rectangle from
// (72, 36) to (144, 72) points becomes a box 1 in by 0.5 in at (1, 0.5).
TEST_F(LegacyImport, InchDocumentEndsInInches) {
    Import(LegacyLabel(AnsiLines({"LABELSIZE 144,72", "MT 2,54", "OBJECT Rectangle", "X1=72",
                                  "Y1=36", "X2=144", "Y2=72", "End"})),
           Inch);
    EXPECT_EQ(document->UnitType(), Inch);
    EXPECT_NEAR(Page().LabelWidth(), 2, 1e-5);
    EXPECT_NEAR(Page().MarginTop(), 1, 1e-5);
    TGraph* frame = document->GraphRoot()->Graphs()[0];
    EXPECT_NEAR(frame->Left(), 1, 1e-5);
    EXPECT_NEAR(frame->Top(), 0.5, 1e-5);
    EXPECT_NEAR(frame->Width(), 1, 1e-5);
    EXPECT_NEAR(frame->Height(), 0.5, 1e-5);
}

// The corners are given crossed (X1 144, X2 72), yet the box still runs from 72 to 144 points. Its
// height of 36 points, 12.7 mm, is scaled by 0.86. Colours keep red in the low byte: Navy becomes
// 0x800000 and Red 0x0000FF. The font colour fills the text at full alpha, while the pen colour
// leaves the border hidden with alpha 0. AutoFill=0 gives a paragraph, Center sets both
// alignments, DataOrigin=1 selects the data table, and ReadOnly=-1 locks the element.
TEST_F(LegacyImport, TextElementBoxFontAndData) {
    const QString installed = TGPFontFamily::GenericSansSerif();
    auto* text = dynamic_cast<TTextGraph*>(ImportObject(
        "Text", {"X1=144", "Y1=108", "X2=72", "Y2=72", "FontName=" + installed, "FontSize=14",
                 "Style=bIU", "FontColor=Navy", "PenColor=Red", "Alignment=Center", "AutoFill=0",
                 "DataOrigin=1", "DataExpression=Name", "DataValue=Café", "ReadOnly=-1"}));
    ASSERT_NE(text, nullptr);
    EXPECT_NEAR(text->Left(), 25.4, kTol);
    EXPECT_NEAR(text->Top(), 25.4, kTol);
    EXPECT_NEAR(text->Width(), 25.4, kTol);
    EXPECT_NEAR(text->Height(), 10.922, kTol); // 12.7 x 0.86
    EXPECT_EQ(text->Font().family(), installed);
    EXPECT_EQ(text->Font().pointSize(), 14);
    EXPECT_TRUE(text->Font().underline());
    EXPECT_TRUE(text->Font().italic());
    EXPECT_FALSE(text->Font().bold()); // a lower-case letter names no style
    EXPECT_EQ(text->Fill().Color, 0x800000u);
    EXPECT_EQ(text->Fill().Alpha, 255);
    EXPECT_EQ(text->Border().Color, 0x0000FFu);
    EXPECT_EQ(text->Border().Alpha, 0);
    EXPECT_EQ(text->TextAlignH(), TextAlignHCenter);
    EXPECT_EQ(text->TextAlignV(), TextAlignVCenter);
    EXPECT_EQ(text->DrawStyle(), ttParagraph);
    EXPECT_EQ(text->DataType(), dtDataTable);
    EXPECT_EQ(text->DataExpression(), "Name");
    EXPECT_EQ(text->DataValue(), QString::fromUtf8("Café"));
    EXPECT_TRUE(text->Locked());
}

// An unknown family falls back to Times New Roman, and S alone turns on strike-out. AutoFill=1
// gives stretched text. FormatText becomes the data expression. An angle of 450 ends as 90, one
// full turn less.
TEST_F(LegacyImport, TextDefaultsAndFallbacks) {
    auto* text = dynamic_cast<TTextGraph*>(
        ImportObject("Text", {"FontName=No Such Font Family 42", "Style=S", "Alignment=Left",
                              "AutoFill=1", "BrushColor=Yellow", "FormatText=Price", "Angle=450"}));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Font().family(), "Times New Roman");
    EXPECT_TRUE(text->Font().strikeOut());
    EXPECT_EQ(text->TextAlignH(), TextAlignLeft);
    EXPECT_EQ(text->DrawStyle(), ttStretch);
    EXPECT_NE(text->Fill().Color, 0x00FFFFu); // a brush is no text colour
    EXPECT_EQ(text->DataExpression(), "Price");
    EXPECT_EQ(text->Angle(), 90);
}

// Pen colours may be names in any case, decimal numbers or $-prefixed hex. "abc" and "-5" both end
// as white 0xFFFFFF. A 2-point pen is 2 / 72 × 25.4 ≈ 0.706 mm. PenStyle=2 gives dots. A box of 36
// by 72 points is 12.7 by 25.4 mm.
TEST_F(LegacyImport, ShapesPenBrushAndColours) {
    struct Case {
        const char* kind;
        const char* pen;
        std::uint32_t penColour;
        const char* brush;
        std::uint32_t brushColour;
    };
    const Case cases[] = {{"Rectangle", "maroon", 0x000080, "$00FF00", 0x00FF00},
                          {"Ellipse", "255", 0x0000FF, "abc", 0xFFFFFF},
                          {"Rectangle", "SILVER", 0xC0C0C0, "-5", 0xFFFFFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TGraph* shape = ImportObject(
            c.kind, {"X1=0", "Y1=0", "X2=36", "Y2=72", QStringLiteral("PenColor=") + c.pen,
                     QStringLiteral("BrushColor=") + c.brush, "PenWidth=2", "PenStyle=2"});
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->ClassName(), QLatin1String("T") + c.kind);
        EXPECT_EQ(shape->Border().Color, c.penColour);
        EXPECT_EQ(shape->Border().Alpha, 255);
        EXPECT_EQ(shape->Fill().Color, c.brushColour);
        EXPECT_EQ(shape->Fill().Alpha, 255);
        EXPECT_NEAR(shape->Border().Width, 2 / 72.0 * 25.4, kTol);
        EXPECT_EQ(shape->Border().Pattern, DashStyleDot);
        EXPECT_NEAR(shape->Width(), 12.7, kTol);
        EXPECT_NEAR(shape->Height(), 25.4, kTol);
    }
    // No pen at all hides the border, whatever colour follows.
    TGraph* hidden = ImportObject("Rectangle", {"PenStyle=5", "PenColor=Black"});
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->Border().Alpha, 0);
}

// Each case crosses the same 72..144 point span. The expected ends are local to the box, measured
// from its left end: the rising line's left point (72, 144) lies at (0, 25.4) and its right point
// (144, 72) at (25.4, 0). In the level case both y values are 100, so both local y values are 0.
TEST_F(LegacyImport, LineEndsFollowTheCorners) {
    struct Case {
        int x1, y1, x2, y2;
        double sx, sy, ex, ey; // ends in mm, local
    };
    const Case cases[] = {
        {144, 72, 72, 144, 0, 25.4, 25.4, 0}, // rises from bottom left
        {72, 72, 144, 144, 0, 0, 25.4, 25.4}, // falls
        {144, 144, 72, 72, 0, 0, 25.4, 25.4}, // falls, given backwards
        {72, 100, 144, 100, 0, 0, 25.4, 0},   // level
    };
    for (const Case& c : cases) {
        // The trace packs both start coordinates: the first case shows as 144072.
        SCOPED_TRACE(c.x1 * 1000 + c.y1);
        TGraph* line = ImportObject(
            "Line", {QStringLiteral("X1=%1").arg(c.x1), QStringLiteral("Y1=%1").arg(c.y1),
                     QStringLiteral("X2=%1").arg(c.x2), QStringLiteral("Y2=%1").arg(c.y2)});
        ASSERT_NE(dynamic_cast<TLine*>(line), nullptr);
        EXPECT_NEAR(line->Left(), 25.4, kTol);
        EXPECT_NEAR(line->Width(), 25.4, kTol);
        const TCtrlHandle* start = line->CtrlHandles()[0];
        const TCtrlHandle* end = line->CtrlHandles()[1];
        EXPECT_NEAR(start->X, c.sx, kTol);
        EXPECT_NEAR(start->Y, c.sy, kTol);
        EXPECT_NEAR(end->X, c.ex, kTol);
        EXPECT_NEAR(end->Y, c.ey, kTol);
        // The drawn ends land on the file's two points, the left one first.
        const TGPPointF a = start->AbsolutePos(), b = end->AbsolutePos();
        // When x1 equals x2 the file's order is kept.
        const bool leftFirst = c.x1 <= c.x2;
        const double px = (leftFirst ? c.x1 : c.x2) / 72.0 * 25.4;
        const double py = (leftFirst ? c.y1 : c.y2) / 72.0 * 25.4;
        const double qx = (leftFirst ? c.x2 : c.x1) / 72.0 * 25.4;
        const double qy = (leftFirst ? c.y2 : c.y1) / 72.0 * 25.4;
        EXPECT_NEAR(a.X, px, kTol);
        EXPECT_NEAR(a.Y, py, kTol);
        EXPECT_NEAR(b.X, qx, kTol);
        EXPECT_NEAR(b.Y, qy, kTol);
    }
}

TEST_F(LegacyImport, BarTypesMapOntoSymbologies) {
    using namespace barcode;
    struct Case {
        int type;
        TBarcodeSymbology symbology;
        TCode128CodeSet codeSet;
        bool extended;
    };
    const Case cases[] = {
        {0, bsInterleaved2of5, c128Auto, false},
        {1, bsIndustrial2of5, c128Auto, false},
        {2, bsMatrix2of5, c128Auto, false},
        {3, bsCode39, c128Auto, false},
        {4, bsCode39, c128Auto, true},
        {5, bsCode128, c128CodeA, false},
        {6, bsCode128, c128CodeB, false},
        {7, bsCode128, c128CodeC, false},
        {8, bsCode93, c128Auto, false},
        {9, bsCode93, c128Auto, true},
        {10, bsMsi, c128Auto, false},
        {11, bsPostnet, c128Auto, false},
        {12, bsCodabar, c128Auto, false},
        {13, bsEan8, c128Auto, false},
        {14, bsEan13, c128Auto, false},
        {15, bsUpcA, c128Auto, false},
        {17, bsUpcE, c128Auto, false},
        {19, bsUpcA, c128Auto, false},
        {22, bsUccEan128, c128Auto, false},
        {23, bsCode128, c128Auto, false},
        {256 + 14, bsEan13, c128Auto, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto* code = dynamic_cast<TBarcodeGraph*>(
            ImportObject("Barcode", {QStringLiteral("BarType=%1").arg(c.type)}));
        ASSERT_NE(code, nullptr);
        EXPECT_EQ(code->BarCode().Symbology(), c.symbology);
        EXPECT_EQ(code->BarCode().Code128CharSet(), c.codeSet);
        EXPECT_EQ(code->BarCode().Extended(), c.extended);
    }
    // A type without a counterpart keeps the default and says so.
    auto* unknown = dynamic_cast<TBarcodeGraph*>(ImportObject("Barcode", {"BarType=30"}));
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->BarCode().Symbology(), bsCode39);
    ASSERT_EQ(report.Messages.size(), 1);
    EXPECT_EQ(report.Messages[0].line, 3);
}

// The corners span 216 by 72 points, so left is 12.7 mm and width 76.2 mm. Modul=6 is read as
// 6/600 inch of bar width. Only -1 turns the checksum on, since the later CheckSum=1 leaves it
// off. Align 4 and 3 give below right and below left. The brush colour fills at alpha 0 while the
// pen draws the border at 255. An unknown font falls back to Times New Roman.
TEST_F(LegacyImport, BarcodeProperties) {
    auto* code = dynamic_cast<TBarcodeGraph*>(ImportObject(
        "Barcode",
        {"BarType=6", "X1=36", "Y1=36", "X2=252", "Y2=108", "DataValue=ABC-123", "Modul=6",
         "BarRatio=3", "CheckSum=-1", "Align=4", "FontName=NoSuchFontXyz", "FontSize=10", "Style=B",
         "FontColor=Blue", "BrushColor=Red", "PenColor=Navy", "ShowText=0", "BarHeight=120"}));
    ASSERT_NE(code, nullptr);
    const barcode::TBarcodeX& bar = code->BarCode();
    EXPECT_EQ(code->DataValue(), "ABC-123");
    EXPECT_EQ(bar.Code(), "ABC-123");
    // The barcode keeps the box of its corners.
    EXPECT_NEAR(code->Left(), 12.7, kTol);
    EXPECT_NEAR(code->Width(), 76.2, kTol);
    // 10 pt on a 96 dpi screen: 13 pixels, a text line of 18 points taken off 25.4 mm.
    EXPECT_NEAR(code->Height(), 25.4 - 6.35, kTol);
    EXPECT_FALSE(bar.DisplayCode());
    EXPECT_NEAR(bar.Options().ToInch(bar.BarWidth()), 6.0 / 600, 1e-6);
    EXPECT_EQ(bar.BarRatio(), 3);
    EXPECT_TRUE(bar.AddChecksum());
    EXPECT_EQ(bar.CodeAlignment(), barcode::taBelowRight);
    EXPECT_EQ(bar.CodeFont().family(), "Times New Roman");
    EXPECT_TRUE(bar.CodeFont().bold());
    EXPECT_EQ(bar.ForeColor(), MakeARGB(0xFF0000, 255));
    EXPECT_EQ(code->Fill().Color, 0x0000FFu);
    EXPECT_EQ(code->Fill().Alpha, 0);
    EXPECT_EQ(code->Border().Color, 0x800000u);
    EXPECT_EQ(code->Border().Alpha, 255);

    auto* plain = dynamic_cast<TBarcodeGraph*>(
        ImportObject("Barcode", {"CheckSum=1", "ShowText=1", "Align=3"}));
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->BarCode().AddChecksum());
    EXPECT_TRUE(plain->BarCode().DisplayCode());
    EXPECT_EQ(plain->BarCode().CodeAlignment(), barcode::taBelowLeft);
}

// An 8 × 4 red PNG is written out as hex text. Its bytes and its pixel size must come back
// unchanged.
TEST_F(LegacyImport, PictureFromHexAndFromAFileBesideTheLabel) {
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    auto* embedded = dynamic_cast<TImageGraph*>(
        ImportObject("Picture", {"X1=0", "Y1=0", "X2=72", "Y2=36",
                                 "Graphic=" + QString::fromLatin1(png.toHex())}));
    ASSERT_NE(embedded, nullptr);
    EXPECT_TRUE(embedded->EmbedPicture());
    EXPECT_EQ(embedded->PictureBytes(), png);
    EXPECT_EQ(embedded->ImgWidth(), 8);
    EXPECT_EQ(embedded->ImgHeight(), 4);

    // A pair that is not hexadecimal is a zero byte; a last single digit stands alone.
    auto* odd = dynamic_cast<TImageGraph*>(ImportObject("Picture", {"Graphic=41zz4"}));
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->PictureBytes(), QByteArray("\x41\x00\x04", 3));

    // A picture named by a path of the old machine is found beside the label.
    ASSERT_TRUE(image.save(dir.filePath("logo.png")));
    auto* linked = dynamic_cast<TImageGraph*>(
        ImportObject("Picture", {"DataValue=C:\\Labels\\Pictures\\logo.png"}));
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->DataValue(), dir.filePath("logo.png"));
    EXPECT_EQ(linked->ImgWidth(), 8);
}

TEST_F(LegacyImport, CornersCarryOverAndBlocksAreRead) {
    Import(LegacyLabel(AnsiLines({
        "LABELSIZE 288,144",
        "OBJECT Rectangle",
        "X1=0",
        "Y1=0",
        "X2=72",
        "Y2=72",
        "End",
        "OBJECT Ellipse",
        "Y2=144", // the other corners are the rectangle's
        "End",
        "OBJECT Hologram", // unknown kind: its lines go nowhere
        "X1=10",
        "Y2=10",
        "End",
        "OBJECT Rectangle",
        "Y2=36",
        "End",
    })));
    const TGraphList& graphs = document->GraphRoot()->Graphs();
    ASSERT_EQ(graphs.Count(), 3);
    EXPECT_EQ(graphs[1]->ClassName(), "TEllipse");
    EXPECT_NEAR(graphs[1]->Width(), 25.4, kTol);
    EXPECT_NEAR(graphs[1]->Height(), 50.8, kTol);
    // X1 of the unknown object was not taken.
    EXPECT_NEAR(graphs[2]->Left(), 0, kTol);
    EXPECT_NEAR(graphs[2]->Height(), 12.7, kTol);
    ASSERT_EQ(report.Messages.size(), 1);
    EXPECT_EQ(report.Messages[0].line, 11);
    EXPECT_TRUE(report.Messages[0].text.contains("Hologram"));
}

// An OBJECT line with nothing after it makes no element, but the header lines before it still take
// effect.
TEST_F(LegacyImport, OnlyObjectLineLastIsAllHeader) {
    Import(LegacyLabel(AnsiLines({"LABELSIZE 72,72", "ROWS 3", "OBJECT Text"})));
    EXPECT_EQ(document->GraphRoot()->Graphs().Count(), 0);
    EXPECT_NEAR(Page().LabelWidth(), 25.4, kTol);
    EXPECT_EQ(Page().Rows(), 3);
}

// The table text has a size line of columns then rows, "cw" lines of column widths, and then cells
// written as column, row, text. Row 0 holds the headers.
TEST_F(LegacyImport, TextEncodings) {
    const QString words = QString::fromUtf8("Grüße 東京 Ωμέγα");
    // UTF-16 with its mark, in the description and in the embedded table.
    Import(LegacyLabel(Utf16Lines({"OBJECT Text", "DataValue=" + words, "End"}),
                       Utf16Lines({"3,2", "cw 0,60", "1,0,Word", "2,0,Other", "1,1," + words})));
    ASSERT_EQ(document->GraphRoot()->Graphs().Count(), 1);
    EXPECT_EQ(document->GraphRoot()->Graphs()[0]->GetDataValue(), words);
    EXPECT_EQ(table.Cell(1, 1), words);

    // UTF-8 with its mark.
    Import(LegacyLabel("\xEF\xBB\xBF" +
                       AnsiLines({"OBJECT Text", "End"})
                           .replace("End", "DataValue=" + words.toUtf8() + "\r\nEnd")));
    ASSERT_EQ(document->GraphRoot()->Graphs().Count(), 1);
    EXPECT_EQ(document->GraphRoot()->Graphs()[0]->GetDataValue(), words);

    // No mark: the ANSI code page (0x80 is the euro sign there, 0xE9 "é").
    Import(LegacyLabel(QByteArray("OBJECT Text\r\nDataValue=Caf\xE9 5 \x80\r\nEnd\r\n"),
                       QByteArray("2,2\r\n1,0,Pr\xEEx\r\n1,1,\x80 3\r\n")));
    ASSERT_EQ(document->GraphRoot()->Graphs().Count(), 1);
    EXPECT_EQ(document->GraphRoot()->Graphs()[0]->GetDataValue(), QString::fromUtf8("Café 5 €"));
    EXPECT_EQ(table.Cell(1, 0), QString::fromUtf8("Prîx"));
    EXPECT_EQ(table.Cell(1, 1), QString::fromUtf8("€ 3"));

    // Lines may end with CR alone or LF alone.
    Import(LegacyLabel(QByteArray("ROWS 4\rOBJECT Line\nX2=72\r\nY2=0\rEnd")));
    EXPECT_EQ(Page().Rows(), 4);
    ASSERT_EQ(document->GraphRoot()->Graphs().Count(), 1);
    EXPECT_NEAR(document->GraphRoot()->Graphs()[0]->Width(), 25.4, kTol);
}

// The size line "3,4" gives 3 columns and 4 rows, and "cw 1,120" sets column 1 to a width of 120.
// An embedded table records the inner data source and a non-empty table source in the report.
TEST_F(LegacyImport, EmbeddedTable) {
    // Cells of several lines are stored with TAB for CR and BS for LF.
    Import(LegacyLabel(
        AnsiLines({"DATAEMBED 1", "OBJECT Text", "DataOrigin=1", "DataExpression=Name", "End"}),
        AnsiLines({"3,4", "cw 0,60", "cw 1,120", "1,0,Name", "2,0,Qty", "1,1, Anna ", "2,1,3",
                   "1,2,Line one\tLine two", "1,3,Bo"})));
    EXPECT_EQ(table.ColCount(), 3);
    EXPECT_EQ(table.RowCount(), 4);
    EXPECT_EQ(table.Cell(1, 0), "Name");
    EXPECT_EQ(table.Cell(2, 0), "Qty");
    EXPECT_EQ(table.Cell(1, 1), " Anna "); // cell text is kept as it is
    EXPECT_EQ(table.Cell(1, 2), "Line one\rLine two");
    EXPECT_EQ(table.Cell(1, 3), "Bo");
    EXPECT_EQ(table.ColWidth(1), 120);
    EXPECT_EQ(report.DataSetting.DataFrom, data::dfInner);
    EXPECT_FALSE(report.TableSource.isEmpty());

    // A table length of 0 leaves the table as it was.
    Import(LegacyLabel(AnsiLines({"DATAEMBED True", "ROWS 2"}), QByteArray()));
    EXPECT_EQ(table.ColCount(), 2);
    EXPECT_EQ(table.Cell(1, 0), "Data1");
}

// The CSV is separated by semicolons and has a header row and two data rows, 3 rows in all. The
// report keeps the old path as written and takes DATAMDBTABLE as the sheet name. The data setting
// passed in is only read.
TEST_F(LegacyImport, LinkedTable) {
    ASSERT_TRUE(strellis::testing::WriteFile(
        dir.filePath("prices.csv"), "Code;Price\n5012345678900;1.50\n4006381333931;2.00\n"));
    data::TDataSetting own;
    own.DataFrom = data::dfInner;
    own.FileName = QStringLiteral("kept.csv");
    // A path of the old machine: the file is found beside the label.
    Import(LegacyLabel(AnsiLines(
               {"DATAEMBED 0", "DATAFILEPATH C:\\Data Files\\prices.csv", "DATAMDBTABLE Sheet1"})),
           Millimeter, own);
    EXPECT_EQ(table.Cell(1, 0), "Code");
    EXPECT_EQ(table.Cell(2, 0), "Price");
    EXPECT_EQ(table.Cell(1, 2), "4006381333931");
    EXPECT_EQ(table.RowCount(), 3);
    EXPECT_EQ(report.DataSetting.DataFrom, data::dfLink);
    EXPECT_EQ(report.DataSetting.FileName, "C:\\Data Files\\prices.csv");
    EXPECT_EQ(report.DataSetting.ExFileName, "Sheet1");
    EXPECT_EQ(own.FileName, "kept.csv"); // the caller's setting is a copy
    EXPECT_FALSE(report.HasErrors());

    // A workbook: its first sheet.
    Import(LegacyLabel(
        AnsiLines({"DATAEMBED 0", "DATAFILEPATH " STRELLIS_TEST_DATA "/sources/products.xls"})));
    EXPECT_EQ(table.Cell(1, 0), "Code");
    EXPECT_EQ(table.Cell(1, 2), "B2");
    EXPECT_FALSE(report.HasErrors()) << report.Texts().join('\n').toStdString();

    // A missing file: the label is imported, the table stays, the message names the file.
    Import(LegacyLabel(
        AnsiLines({"DATAEMBED 0", "DATAFILEPATH /nowhere/gone.csv", "OBJECT Rectangle", "End"})));
    EXPECT_EQ(document->GraphRoot()->Graphs().Count(), 1);
    EXPECT_EQ(table.Cell(1, 0), "Data1");
    ASSERT_EQ(report.Messages.size(), 1);
    EXPECT_EQ(report.Messages[0].kind, TLegacyImportMessage::Error);
    EXPECT_EQ(report.Messages[0].text, "Data linking error, File /nowhere/gone.csv does not exist");
}

// The upper-case .KZQ name is still read as an old label. After Open the project has no file name
// and is marked modified, so the earlier previous.kzt7 is not its file any more. A new project's
// document is in inches: 144 points give a 2 in label, and the text's 36 points give 0.5 in ×
// 0.86.
TEST_F(LegacyImport, ProjectOpensItAsANewUnsavedDocument) {
    const QString file = dir.filePath("OLD.KZQ");
    ASSERT_TRUE(strellis::testing::WriteFile(
        file, LegacyLabel(AnsiLines({"LABELSIZE 144,72", "OBJECT Text", "X1=0", "Y1=0", "X2=72",
                                     "Y2=36", "End"}),
                          AnsiLines({"2,2", "1,0,Col", "1,1,v"}))));
    TLabelProject project;
    project.SaveProjectToFile(dir.filePath("previous.kzt7"));
    project.Open(file);
    EXPECT_TRUE(project.CurrentFileName().isEmpty());
    EXPECT_TRUE(project.DocumentModified);
    EXPECT_EQ(project.DataFrom(), data::dfInner);
    EXPECT_EQ(project.Table().Cell(1, 0), "Col");
    EXPECT_EQ(project.Document().UnitType(), Inch); // a new document's unit
    EXPECT_NEAR(project.Document().PageOptions()->LabelWidth(), 2, 1e-5);
    ASSERT_EQ(project.Document().GraphRoot()->Graphs().Count(), 1);
    EXPECT_NEAR(project.Document().GraphRoot()->Graphs()[0]->Height(), 0.5 * 0.86, 1e-5);
}

} // namespace
