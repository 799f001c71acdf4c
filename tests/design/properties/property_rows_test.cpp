// Which rows the property panel shows for each element class, the label summary, the status
// bar texts, language switching, and pictures of the panel.
#include "panel_fixture.h"

#include "design/properties/graph_properties.h"
#include "layout/page_options.h"
#include "model/adv_grid.h"
#include "model/barcode_graph.h"
#include "model/image_graph.h"
#include "model/regular_polygon.h"
#include "model/shapes.h"
#include "model/text_graph.h"
#include "support/barcode_check.h"

#include <QComboBox>

namespace strellis::testing {
namespace {

// Splits on ", " exactly, so a caption that holds a comma and a space could not appear in these
// lists.
QStringList Split(const char* list) {
    return QString::fromUtf8(list).split(QStringLiteral(", "));
}

// Row groups shared by several classes, each a comma-separated list that Split turns into
// captions.
const char* const kGeometry = "Left, Top, Width, Height, Angle";
const char* const kBorder = "Border Color, Border Color Alpha, Border Width, Border Style";
const char* const kSolidFill = "Fill Style, Fill Color, Fill ColorAlpha";

// Fixture with the same placement helper as the editing tests: a root child in a 20 x 10 box at
// (5, 5), not rotated.
class PropertyRowsTest : public PanelTest {
protected:
    template <typename T> T* Add(T* g) {
        Doc().GraphRoot()->AddGraph(g);
        g->SetGraphBounds(false, 5, 5, 20, 10, 0);
        return g;
    }
};

TEST_F(PropertyRowsTest, EachElementClassShowsItsRowsInOrder) {
    auto* grid = Add(new TAdvGrid());
    grid->InitializeGrid(2, 3);
    // A plain TGraph is expected under the Group heading with the geometry rows only.
    auto* group = Add(new TGraph());
    auto* image = Add(new TImageGraph());
    auto* text = Add(new TTextGraph());
    text->SetDataValue(QStringLiteral("Hello"));
    TGraph* barcode = Element(2); // the example's EAN-13, bound to the "EAN" column
    ASSERT_EQ(barcode->ClassName(), QStringLiteral("TBarcodeGraph"));

    struct Case {
        TGraph* graph;
        QString category;
        QStringList rows;
    };
    // join concatenates the split groups in order, so each case's list matches the panel's rows
    // one for one.
    const auto join = [](std::initializer_list<const char*> parts) {
        QStringList all;
        for (const char* p : parts)
            all += Split(p);
        return all;
    };
    const std::vector<Case> cases = {
        {Add(new TRectangle()), "Rectangle", join({kGeometry, kBorder, kSolidFill})},
        {Add(new TRoundRect()), "Round Rect", join({kGeometry, kBorder, kSolidFill})},
        {Add(new TEllipse()), "Ellipse", join({kGeometry, kBorder, kSolidFill})},
        {Add(new TLine()), "Line", join({kGeometry, kBorder})},
        {Add(new TRegularPolygon()), "Polygon",
         join({kGeometry, kBorder, kSolidFill, "Vertices, Radius"})},
        {grid, "Grid",
         join({"Left, Top, Width, Height", kBorder, kSolidFill,
               "Rows, Columns, Draw Left Border, Draw Top Border, Draw Right Border, "
               "Draw Bottom Border"})},
        {group, "Group", join({kGeometry})},
        {image, "Image",
         join({kGeometry, "Original Size, Maintain Aspect Ratio, Embed Picture, Data Type, "
                          "Picture File"})},
        {text, "Text",
         join({kGeometry, kBorder, kSolidFill, "Font, Text Type, Data Type, Text Data"})},
        {barcode, "Barcode",
         join({kGeometry, "Border Color, Border Color Alpha, Symbology, Bar Width, Bar Height, "
                          "Bar Align, Display Code, Code Alignment, Font, Add Checksum, "
                          "Display Checksum, Show Guard Bar, Guard Bar Height, Display Indicator, "
                          "Supplement Type, Supplement Left Margin, Supplement Top Margin, "
                          "Data Type, Data Column, Barcode Data"})},
    };
    // Each case checks the whole caption list in order and the heading of the first row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.graph->ClassName().toStdString());
        Focus(c.graph);
        ASSERT_EQ(panel.FocusedGraph(), c.graph);
        EXPECT_EQ(Captions(), c.rows);
        // Field 0 carries the class's heading, such as "Rectangle".
        EXPECT_EQ(panel.Fields().Field(0).Category, c.category);
    }
    // The data rows have their own heading; the bound barcode names its column.
    Focus(barcode);
    // The data rows sit under a "Data" heading, so the barcode has two headings in all.
    EXPECT_EQ(panel.Fields().Field(Row("Data Type")).Category, QStringLiteral("Data"));
    EXPECT_EQ(Shown("Data Column"), QStringLiteral("EAN"));
    EXPECT_EQ(Shown("Symbology"), QStringLiteral("Ean13"));
    EXPECT_EQ(Shown("Barcode Data"), barcode->GetDataValue());
    const auto categories = panel.Fields().Categories();
    ASSERT_EQ(categories.size(), 2u);
    // rowCount of the invalid index counts the top-level rows, here the two headings.
    EXPECT_EQ(panel.Tree()->model()->rowCount({}), 2);
}

TEST_F(PropertyRowsTest, TwoDimensionalBarcodesShowTheirOwnOptions) {
    struct Case {
        barcode::TBarcodeSymbology symbology;
        QStringList present;
        QStringList absent;
    };
    // For each symbology, rows it must show and rows of other kinds it must not.
    const std::vector<Case> cases = {
        {barcode::bsQRCode,
         Split("Encode Control Text, Encode Control Code, Encoding, Error Correction, Version, "
               "Text Data"),
         Split("Bar Height, Display Code, Add Checksum, Barcode Data")},
        {barcode::bsPdf417, Split("Columns, Error Correction, Micro Mode, Truncated"),
         Split("Bar Height, Version")},
        {barcode::bsDataMatrix, Split("Code Format, GS1 Mode"), Split("Error Correction")},
        {barcode::bsMaxiCode,
         Split("Parse Tilde, Mode, Symbol Count, Symbol Index, Service Class, Country Code, "
               "Zip Code"),
         Split("Bar Height")},
        {barcode::bsCode39,
         Split("Bearer Bar Style, Bearer Bar Width, Ratio, Extended, "
               "Display Start Stop Char, Add Checksum, Bar Height"),
         Split("Encode Control Text, Text Data")},
        {barcode::bsCodabar, Split("Start Char, Stop Char"), Split("Ratio")},
        {barcode::bsCode128, Split("Code128 CharSet, Encode Control Text, Bearer Bar Style"),
         Split("Add Checksum, Display Checksum")},
    };
    for (const Case& c : cases) {
        // The trace names the symbology so a failed row points at its case.
        SCOPED_TRACE(barcode::SymbologyName(c.symbology).toStdString());
        auto* g = Add(new TBarcodeGraph());
        g->InitializeForInsertion(c.symbology);
        Focus(g);
        for (const QString& row : c.present)
            EXPECT_GE(panel.GetFieldIndex(row), 0) << row.toStdString();
        for (const QString& row : c.absent)
            EXPECT_LT(panel.GetFieldIndex(row), 0) << row.toStdString();
    }
    // Combo rows show the members without their prefix.
    auto* qr = Add(new TBarcodeGraph());
    qr->InitializeForInsertion(barcode::bsQRCode);
    Focus(qr);
    // For example the member qrlH, which the editing tests choose, is listed as "H".
    const design::TField& ecc = panel.Fields().Field(Row("Error Correction"));
    EXPECT_EQ(ecc.ComboItems, Split("L, M, Q, H"));
    EXPECT_EQ(panel.Fields().Field(Row("Version")).ComboItems.value(1), QStringLiteral("V01"));
}

TEST_F(PropertyRowsTest, NothingFocusedShowsTheLabelSummaryAndStatusTexts) {
    // With no focus the panel lists the label summary instead of element rows.
    Focus(nullptr);
    EXPECT_EQ(Captions(), Split("Label Shape, Label Width, Label Height, Current Printer, Layout, "
                                "Paper, Paper Width, Paper Height"));
    EXPECT_EQ(panel.Fields().Field(0).Category, QStringLiteral("Label Summarize"));
    // Summary numbers use two decimals, unlike the three of the element rows.
    EXPECT_EQ(Shown("Label Width"), QStringLiteral("48.50"));
    EXPECT_EQ(Shown("Layout"), QStringLiteral("4 x 10"));
    EXPECT_EQ(Shown("Current Printer"), QStringLiteral("No printers"));
    EXPECT_EQ(Shown("Paper Width"), QStringLiteral("210.00"));
    // Every summary row is read-only.
    for (int i = 0; i < panel.Fields().Count(); ++i)
        EXPECT_EQ(panel.Fields().Field(i).DataType, design::dtConstText);

    // StatusBarTexts takes the language, the unit and the focused element; with none focused the
    // element word is Graph.
    const auto none = design::StatusBarTexts(language, Millimeter, nullptr);
    EXPECT_EQ(none.MousePos, QStringLiteral(" Mouse Position: "));
    EXPECT_EQ(none.Unit, QStringLiteral("Unit: mm"));
    EXPECT_EQ(none.FocusedGraph, QStringLiteral(" Current Activated Element: Graph"));
    EXPECT_EQ(design::StatusBarTexts(language, Centimeter, Element(2)).FocusedGraph,
              QStringLiteral(" Current Activated Element: Barcode"));
    EXPECT_EQ(design::StatusBarTexts(language, Inch, nullptr).Unit, QStringLiteral("Unit: inch"));
    // Positions in millimetres are converted to the unit and shown with two decimals: 123.4 mm is
    // 12.34 cm and 5 mm is 0.50 cm.
    EXPECT_EQ(design::MousePositionText(Centimeter, 123.4, 5), QStringLiteral("12.34, 0.50"));
    EXPECT_EQ(design::MousePositionText(Millimeter, 123.4, 5), QStringLiteral("123.40, 5.00"));
}

TEST_F(PropertyRowsTest, CentimetreDocumentShowsAndTakesCentimetres) {
    Doc().SetUnitType(Centimeter); // holds millimetres, shows centimetres
    auto* rect = Add(new TRectangle());
    // 25.4 mm wide, so the row shows 2.540 cm.
    rect->SetGraphBounds(false, 5, 5, 25.4, 10, 0);
    Focus(rect);
    EXPECT_EQ(Shown("Width"), QStringLiteral("2.540"));
    // CommitValue applies the text without an editor widget; 3 cm is stored as 30 mm.
    panel.CommitValue(Row("Width"), QStringLiteral("3"));
    Settle();
    EXPECT_NEAR(rect->Width(), 30.0, 1e-9);
}

TEST_F(PropertyRowsTest, LanguageSwitchChangesTheCaptions) {
    Focus(Element(0));
    EXPECT_EQ(panel.Fields().Field(0).Name, QStringLiteral("Left"));
    // UpdateGraphProperties rebuilds the rows after each switch.
    language.SetLanguage(German);
    panel.UpdateGraphProperties();
    // proX is the Left row's caption; a German text that differs from the English one shows the
    // switch took effect.
    const QString left = language.Property(proX);
    ASSERT_FALSE(left.isEmpty());
    ASSERT_NE(left, QStringLiteral("Left"));
    EXPECT_EQ(panel.Fields().Field(0).Name, left);
    // Column 0 of the tree shows the caption, so the view and the field list must agree.
    EXPECT_EQ(panel.Tree()->model()->data(panel.ValueIndex(0).siblingAtColumn(0)).toString(), left);
    EXPECT_GE(panel.GetFieldIndex(language.Property(proDataType)), 0);
    language.SetLanguage(English);
    panel.UpdateGraphProperties();
    EXPECT_EQ(panel.Fields().Field(0).Name, QStringLiteral("Left"));
}

// The words the panel shows besides the captions (yes/no values, the items of fixed lists, the
// barcode alignment's caption, the label summary's shape and printer) are the language's.
TEST_F(PropertyRowsTest, FixedWordsAreShownInTheCurrentLanguage) {
    TGraph* barcode = Element(2); // the example's EAN-13, bound to a column, code shown
    Doc().PageOptions()->SetLabelShape(lsRoundRect);
    // English comes last, so the loop ends with the language back at English.
    for (TLanguageType l : {German, Janpanese, Greek, English}) {
        SCOPED_TRACE(LanguageName(l).toStdString());
        language.SetLanguage(l);
        // word returns the current language's text for an English fixed word and, outside English,
        // fails when the word is left untranslated.
        const auto word = [this, l](const char* english) {
            const QString text = language.FixedText(QString::fromLatin1(english));
            if (l != English) {
                EXPECT_NE(text, QString::fromLatin1(english)) << "no translation of " << english;
            }
            return text;
        };
        Focus(barcode);
        panel.UpdateGraphProperties();
        // Each row pairs a caption with the value the barcode must show in that language.
        const struct {
            QString caption;
            QString shown;
        } rows[] = {
            {word("Bar Align"), word("HCenter")},
            {language.Property(proDisplayCode), word("True")},
            {language.Property(proDataType), word("DataTable")},
        };
        for (const auto& r : rows)
            EXPECT_EQ(Shown(r.caption), r.shown) << r.caption.toStdString();
        // The items to choose from are translated too.
        auto* types = OpenEditor<QComboBox>(language.Property(proDataType));
        ASSERT_NE(types, nullptr);
        EXPECT_EQ(types->itemText(0), word("Constant"));

        // The summary is checked after clearing the focus, with the round-rect shape set before
        // the loop.
        Focus(nullptr);
        panel.UpdateGraphProperties();
        EXPECT_EQ(Shown(language.Property(proLabelShape)), word("RoundRect"));
        EXPECT_EQ(Shown(language.Property(proCurrentPrinter)), word("No printers"));
    }
}

// Saves a picture of the panel for each of three elements, with the second row's editor open.
TEST_F(PropertyRowsTest, PicturesOfThePanel) {
    auto* grid = Add(new TAdvGrid());
    grid->InitializeGrid(3, 3);
    const std::vector<std::pair<TGraph*, QString>> shots = {
        {Element(0), QStringLiteral("property-panel-text.png")},
        {Element(2), QStringLiteral("property-panel-barcode.png")},
        {grid, QStringLiteral("property-panel-table.png")},
    };
    for (const auto& [graph, name] : shots) {
        Focus(graph);
        panel.Tree()->setCurrentIndex(panel.ValueIndex(1)); // an open editor in the picture
        Settle();
        const QImage shot = panel.grab().toImage();
        ASSERT_FALSE(shot.isNull());
        // SaveArtifact returns the written file's path; reading it back at the same size shows the
        // file was written whole.
        EXPECT_EQ(QImage(SaveArtifact(shot, name)).size(), shot.size());
    }
}

} // namespace
} // namespace strellis::testing
