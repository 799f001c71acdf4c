// Roll and continuous stock in the catalogue: each loads as a page that is exactly its row of
// labels, with no margins, and the sheets around it stay sheets.
#include "catalogue/label_catalogue.h"
#include "layout/page_options.h"
#include "support/fake_printers.h"

#include <gtest/gtest.h>

namespace strellis {
namespace {

TEST(RollStock, EveryRollLoadsAsItsRowOfLabels) {
    testing::TFakePrinters none;
    TAdvPrinter printer(&none);
    const TTemplateCatalogue& rolls = TTemplateCatalogue::RollCatalogue();
    ASSERT_FALSE(rolls.Sections().isEmpty());
    int checked = 0;
    for (const TTemplateSection& section : rolls.Sections()) {
        ASSERT_NE(StockKindOf(section.Name), TStockKind::Sheet) << section.Name.toStdString();
        for (const TTemplateEntry& entry : section.Entries) {
            SCOPED_TRACE((section.Name + " / " + entry.Name).toStdString());
            // Loaded into options that held a sheet of another shape before.
            TPageOptions o;
            o.ChangeUnit(o.UnitType(), Millimeter);
            o.SetRows(7);
            o.SetMarginLeft(12);
            LoadTemplate(o, section.Name, entry.Name, printer);
            EXPECT_TRUE(o.IsPaperRoll());
            EXPECT_EQ(o.Rows(), 1);
            EXPECT_GE(o.Cols(), 1);
            for (double m : {o.MarginLeft(), o.MarginTop(), o.MarginRight(), o.MarginBottom()})
                EXPECT_NEAR(m, 0, 1e-9);
            EXPECT_NEAR(o.PaperWidth(), o.Cols() * o.LabelWidth() + (o.Cols() - 1) * o.HorizGap(),
                        1e-6);
            EXPECT_NEAR(o.PaperHeight(), o.LabelHeight(), 1e-9);
            EXPECT_EQ(o.PaperType(), kPaperUser);
            EXPECT_EQ(o.Orientation(), poPortrait);
            // Every cell of the row on the page, the next label on the next page.
            const int across = o.Cols();
            const QPointF last = o.GetLabelPosByIndex(across - 1);
            EXPECT_NEAR(last.x() + o.LabelWidth(), o.PaperWidth(), 1e-4);
            EXPECT_EQ(o.GetLabelPosByIndex(across), o.GetLabelPosByIndex(0));
            ++checked;
        }
    }
    EXPECT_EQ(checked, rolls.Count());
}

TEST(RollStock, KnownRollsHaveTheirSizesAndKinds) {
    testing::TFakePrinters none;
    TAdvPrinter printer(&none);
    struct Case {
        const char* category;
        const char* name;
        TStockKind kind;
        double labelW, labelH; // mm
        int across;
        double gap, paperW; // mm
    } cases[] = {
        {"Thermal rolls", "4 x 6 in shipping label", TStockKind::Roll, 101.6, 152.4, 1, 0, 101.6},
        {"Thermal rolls", "100 x 50 mm", TStockKind::Roll, 100, 50, 1, 0, 100},
        {"Thermal rolls", "50 x 25 mm, 2 across", TStockKind::Roll, 50, 25, 2, 3, 103},
        {"thermal ROLLS", "32 x 25 mm, 3 across", TStockKind::Roll, 32, 25, 3, 2, 100},
        {"Continuous rolls", "57 mm wide", TStockKind::Continuous, 57, 80, 1, 0, 57},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StockKindOf(QString::fromLatin1(c.category)), c.kind);
        TPageOptions o;
        o.ChangeUnit(o.UnitType(), Millimeter);
        LoadTemplate(o, QString::fromLatin1(c.category), QString::fromLatin1(c.name), printer);
        EXPECT_NEAR(o.LabelWidth(), c.labelW, 1e-3);
        EXPECT_NEAR(o.LabelHeight(), c.labelH, 1e-3);
        EXPECT_EQ(o.Cols(), c.across);
        EXPECT_NEAR(o.HorizGap(), c.gap, 1e-3);
        EXPECT_NEAR(o.GetPaperWidthInMM(), c.paperW, 1e-3);
        EXPECT_NEAR(o.GetPaperHeightInMM(), c.labelH, 1e-3);
    }
    for (const char* sheet : {"Avery", "Other", "Custom", ""})
        EXPECT_EQ(StockKindOf(QString::fromLatin1(sheet)), TStockKind::Sheet) << sheet;
}

TEST(RollStock, RollsAreListedBeforeThePlainSheets) {
    const QStringList categories = TTemplateCatalogue::BuiltIn().Categories();
    const qsizetype rolls = categories.indexOf(QStringLiteral("Thermal rolls"));
    const qsizetype continuous = categories.indexOf(QStringLiteral("Continuous rolls"));
    ASSERT_GE(rolls, 0);
    ASSERT_GE(continuous, 0);
    EXPECT_EQ(categories.last(), QStringLiteral("Other"));
    EXPECT_EQ(categories.indexOf(QStringLiteral("Other")), continuous + 1);
    // Sheets loaded from the catalogue stay sheets.
    testing::TFakePrinters none;
    TAdvPrinter printer(&none);
    TPageOptions o;
    LoadTemplate(o, QStringLiteral("Avery"), QStringLiteral("L7160 - Mailing labels"), printer);
    EXPECT_FALSE(o.IsPaperRoll());
    EXPECT_EQ(o.Rows(), 7);
}

TEST(RollStock, ASetRollPageTakesANewLengthForContinuousStock) {
    TPageOptions o;
    o.ChangeUnit(o.UnitType(), Millimeter);
    SetRollPage(o, 57, 80, 1, 5);
    SetRollPage(o, 57, 123.5, 1, 5);
    EXPECT_NEAR(o.PaperHeight(), 123.5, 1e-9);
    EXPECT_NEAR(o.PaperWidth(), 57, 1e-9);
    EXPECT_NEAR(o.HorizGap(), 0, 1e-9); // one across has no gap to keep
    EXPECT_EQ(o.MaxRows(), 1);
    EXPECT_EQ(o.MaxCols(), 1);
}

} // namespace
} // namespace strellis
