// Page layout: defaults, setter rules, cell positions in every fill order, turning the paper,
// unit changes, copying, fitting formulas.

#include "layout/page_options.h"
#include "layout/printers.h"
#include "support/fake_printers.h"

#include <gtest/gtest.h>

#include <memory>

namespace strellis {
namespace {

// Every test in this fixture runs with the fake print system installed, and TearDown installs none
// again.
class PageOptionsTest : public ::testing::Test {
protected:
    void SetUp() override { SetPrinterBackend(std::make_unique<testing::TFakePrinters>()); }
    void TearDown() override { SetPrinterBackend(nullptr); }
};

TEST_F(PageOptionsTest, DefaultsDescribeAnA4SheetOfTwoByFiveLabels) {
    TPageOptions o;
    EXPECT_EQ(o.TemplateCategory(), "Custom");
    EXPECT_EQ(o.TemplateName(), "Custom");
    EXPECT_EQ(o.CurPrinterName(), "None");
    EXPECT_EQ(o.UnitType(), Inch);
    // Paper code 9 is the one PaperCodeOfSize gives for 210 x 297 mm.
    EXPECT_EQ(o.PaperType(), 9);
    EXPECT_EQ(o.PaperName(), "A4");
    EXPECT_DOUBLE_EQ(o.PaperWidth(), 8.268);
    EXPECT_DOUBLE_EQ(o.PaperHeight(), 11.693);
    EXPECT_EQ(o.Orientation(), poPortrait);
    EXPECT_EQ(o.PageHeader(), "Strellis 7");
    EXPECT_EQ(o.PageFooter(), "%P%");
    EXPECT_DOUBLE_EQ(o.PageHeaderFont().pointSizeF(), 10);
    EXPECT_DOUBLE_EQ(o.PageFooterFont().pointSizeF(), 10);
    EXPECT_EQ(o.LabelShape(), lsRoundRect);
    // 3.3466 inches is 85 mm, and 0.7874 inches is 20 mm.
    EXPECT_DOUBLE_EQ(o.LabelWidth(), 3.3466);
    EXPECT_DOUBLE_EQ(o.LabelHeight(), 2.0236);
    EXPECT_DOUBLE_EQ(o.LabelCornerRadius(), 0.2);
    EXPECT_DOUBLE_EQ(o.LabelHoleDiameter(), 0.9);
    EXPECT_DOUBLE_EQ(o.MarginLeft(), 0.7874);
    EXPECT_DOUBLE_EQ(o.MarginBottom(), 0.7874);
    EXPECT_EQ(o.VertGap(), 0);
    EXPECT_TRUE(o.AutoCalcLayout());
    EXPECT_EQ(o.OutputOrder(), ooHLT);
    // The defaults fill the sheet exactly: 2 x 3.3466 = 6.6932 = 8.268 - 2 x 0.7874 across, and 5
    // x 2.0236 = 10.118 = 11.693 - 2 x 0.7874 down.
    EXPECT_EQ(o.Rows(), 5);
    EXPECT_EQ(o.Cols(), 2);
    EXPECT_EQ(o.OutputCopies(), 1);
    EXPECT_FALSE(o.PrintPageHeader());
    // Building the options with their defaults does not count as a change.
    EXPECT_FALSE(o.Modified());
}

struct Cell {
    int r;
    int c;
};

struct OrderCase {
    TOutputOrder order;
    // In each name, H or V is the direction of filling, L or R the first column, and T or B the
    // first row.
    Cell cells[6]; // labels 0..5 on a 3-row, 2-column sheet
};

// Worked out by hand from the meaning of each order's name.
const OrderCase kOrders[] = {
    {ooHLT, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}},
    {ooHLB, {{2, 0}, {2, 1}, {1, 0}, {1, 1}, {0, 0}, {0, 1}}},
    {ooHRT, {{0, 1}, {0, 0}, {1, 1}, {1, 0}, {2, 1}, {2, 0}}},
    {ooHRB, {{2, 1}, {2, 0}, {1, 1}, {1, 0}, {0, 1}, {0, 0}}},
    {ooVLT, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}},
    {ooVLB, {{2, 0}, {1, 0}, {0, 0}, {2, 1}, {1, 1}, {0, 1}}},
    {ooVRT, {{0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}, {2, 0}}},
    {ooVRB, {{2, 1}, {1, 1}, {0, 1}, {2, 0}, {1, 0}, {0, 0}}},
};

// With these numbers the column pitch is 2 + 0.25 = 2.25 and the row pitch 1 + 0.5 = 1.5. For
// example, ooHRB puts label 0 in row 2, column 1, at (2.25 + 0.3, 3.0 + 0.4) = (2.55, 3.4).
TEST_F(PageOptionsTest, CellPositionsFollowEveryOutputOrderWithGaps) {
    TPageOptions o;
    o.SetRows(3);
    o.SetCols(2);
    o.SetLabelWidth(2.0);
    o.SetLabelHeight(1.0);
    o.SetHorizGap(0.25);
    o.SetVertGap(0.5);
    o.SetMarginLeft(0.3);
    o.SetMarginTop(0.4);
    for (const OrderCase& tc : kOrders) {
        o.SetOutputOrder(tc.order);
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(OutputOrderIdent(tc.order).toStdString() + " label " + std::to_string(i));
            const QPointF p = o.GetLabelPosByIndex(i);
            EXPECT_NEAR(p.x(), tc.cells[i].c * 2.25 + 0.3, 1e-6);
            EXPECT_NEAR(p.y(), tc.cells[i].r * 1.5 + 0.4, 1e-6);
            // A running label number wraps to the same cell of the next pages.
            EXPECT_EQ(o.GetLabelPosByIndex(i + 6), p);
            EXPECT_EQ(o.GetLabelPosByIndex(i + 60), p);
        }
    }
}

TEST_F(PageOptionsTest, CellEdgeCases) {
    TPageOptions o;
    // Zero margins and 1 x 1 labels without gaps make each position equal to its column and row.
    o.SetMarginLeft(0);
    o.SetMarginTop(0);
    o.SetLabelWidth(1);
    o.SetLabelHeight(1);
    // Right-bottom horizontal, 2 x 5: label 0 and label 10 land in row 4, column 1.
    o.SetOutputOrder(ooHRB);
    // The default sheet has 5 rows and 2 columns, so the bottom-right cell is row 4, column 1;
    // index 10 wraps back to it.
    EXPECT_EQ(o.GetLabelPosByIndex(0), QPointF(1, 4));
    EXPECT_EQ(o.GetLabelPosByIndex(10), QPointF(1, 4));
    // Vertical fill with 3 rows: label 3 starts the second column.
    o.SetOutputOrder(ooVLT);
    o.SetRows(3);
    // With 3 rows, vertical filling places indices 0 to 2 in column 0, and index 3 at the top of
    // column 1.
    EXPECT_EQ(o.GetLabelPosByIndex(3), QPointF(1, 0));
    // A negative index still gives a cell of the sheet.
    const QPointF p = o.GetLabelPosByIndex(-1);
    // Only the range is checked; the cell chosen for -1 is not.
    EXPECT_GE(p.x(), 0);
    EXPECT_GE(p.y(), 0);
}

TEST_F(PageOptionsTest, OutputOrderNames) {
    // Each order has a separate key, a three-letter identifier (used in the traces above) and an
    // English name.
    EXPECT_EQ(OutputOrderKey(ooHLT), "proOutputOrderHTL");
    EXPECT_EQ(OutputOrderKey(ooVRB), "proOutputOrderVRB");
    EXPECT_EQ(OutputOrderIdent(ooHRT), "HRT");
    EXPECT_EQ(OutputOrderEnglishName(ooVLB), "Left Bottom, Vertical");
}

TEST_F(PageOptionsTest, TurningToLandscapeTurnsPaperAndLayout) {
    TPageOptions o;
    o.SetUnitType(Millimeter);
    o.SetPaperWidth(210);
    o.SetPaperHeight(297);
    o.SetCols(2);
    o.SetRows(5);
    o.SetMarginLeft(10);
    o.SetMarginTop(20);
    o.SetMarginRight(11);
    o.SetMarginBottom(21);
    o.SetLabelWidth(90);
    o.SetLabelHeight(50);
    o.SetHorizGap(3);
    o.SetVertGap(4);
    // Modified is cleared so that the check below shows the turn sets it.
    o.SetModified(false);

    // Each pair is swapped: the paper sides, rows and columns, the label sides and the gaps. The
    // margins rotate as well, left taking the old top and top the old left, right the old bottom
    // and bottom the old right.
    o.SetOrientation(poLandscape);
    EXPECT_EQ(o.Orientation(), poLandscape);
    EXPECT_EQ(o.PaperWidth(), 297);
    EXPECT_EQ(o.PaperHeight(), 210);
    EXPECT_EQ(o.Cols(), 5);
    EXPECT_EQ(o.Rows(), 2);
    EXPECT_EQ(o.MarginLeft(), 20);
    EXPECT_EQ(o.MarginTop(), 10);
    EXPECT_EQ(o.MarginRight(), 21);
    EXPECT_EQ(o.MarginBottom(), 11);
    EXPECT_EQ(o.LabelWidth(), 50);
    EXPECT_EQ(o.LabelHeight(), 90);
    EXPECT_EQ(o.HorizGap(), 4);
    EXPECT_EQ(o.VertGap(), 3);
    EXPECT_TRUE(o.Modified());

    // Setting the same orientation again changes nothing.
    o.SetOrientation(poLandscape);
    EXPECT_EQ(o.PaperWidth(), 297);
}

TEST_F(PageOptionsTest, UnitTagAndUnitChange) {
    TPageOptions o;
    o.SetUnitType(Millimeter);
    // 0.7874 is still the value in inches, and it now carries the millimetre tag.
    EXPECT_EQ(o.MarginLeft(), 0.7874) << "the tag alone converts nothing";
    EXPECT_FALSE(o.Modified());
    // The tag goes back to inches so that ChangeUnit starts from inch values.
    o.SetUnitType(Inch);

    o.SetHorizGap(0.5);
    // The source unit argument is not consulted: the stored unit is.
    o.ChangeUnit(Pt, Millimeter);
    EXPECT_EQ(o.UnitType(), Millimeter);
    EXPECT_NEAR(o.MarginLeft(), 20.0, 1e-3);
    EXPECT_NEAR(o.MarginBottom(), 20.0, 1e-3);
    EXPECT_NEAR(o.PaperWidth(), 210.0, 0.01);
    EXPECT_NEAR(o.PaperHeight(), 297.0, 0.01);
    EXPECT_NEAR(o.LabelWidth(), 85.0, 0.01);
    EXPECT_NEAR(o.HorizGap(), 12.7, 1e-4);
    EXPECT_NEAR(o.LabelHoleDiameter(), 22.86, 1e-4);
    EXPECT_DOUBLE_EQ(o.LabelCornerRadius(), 0.2) << "a fraction, not a length";
    EXPECT_NEAR(o.GetPaperWidthInMM(), 210.0, 0.01);

    // To the unit it already has: nothing changes.
    const double before = o.MarginLeft();
    // The stored unit and the target are both millimetres, so the Inch argument has no effect.
    o.ChangeUnit(Inch, Millimeter);
    EXPECT_EQ(o.MarginLeft(), before);

    o.ChangeUnit(Millimeter, Pt);
    // 20 mm x 72 / 25.4 = 56.69 pt; the millimetre getters convert the points back, giving 297
    // again.
    EXPECT_NEAR(o.MarginLeft(), 56.69, 0.01);
    EXPECT_NEAR(o.GetPaperHeightInMM(), 297.0, 0.01);
}

TEST_F(PageOptionsTest, AssignCopiesEverythingAndKeepsZerosAlmostZero) {
    TPageOptions source;
    source.SetTemplateName("Avery L7160");
    // Margin, gaps and corner are set to exactly zero so that the copy's 1e-12 values below can
    // only come from Assign.
    source.SetMarginLeft(0);
    source.SetVertGap(0);
    source.SetHorizGap(0);
    source.SetLabelCornerRadius(0);
    source.SetLabelShape(lsEllipse);
    source.SetLabelWidth(2.5);
    QFont font("DejaVu Sans");
    font.setPointSizeF(14);
    font.setBold(true);
    source.SetPageFooterFont(font);
    source.SetPrintCropMark(true);

    TPageOptions copy;
    copy.Assign(source);
    EXPECT_EQ(copy.TemplateName(), "Avery L7160");
    // EXPECT_EQ compares exactly: each of these four zeros comes back as 1e-12, not as 0.
    EXPECT_EQ(copy.MarginLeft(), 1e-12);
    EXPECT_EQ(copy.VertGap(), 1e-12);
    EXPECT_EQ(copy.HorizGap(), 1e-12);
    EXPECT_EQ(copy.LabelCornerRadius(), 1e-12);
    EXPECT_EQ(copy.MarginTop(), source.MarginTop());
    EXPECT_EQ(copy.LabelShape(), lsEllipse);
    EXPECT_EQ(copy.LabelWidth(), 2.5);
    EXPECT_EQ(copy.PageFooterFont(), font);
    EXPECT_TRUE(copy.PrintCropMark());
    // Assign marks the copy as modified.
    EXPECT_TRUE(copy.Modified());

    // Lengths that may be zero on purpose are copied as they are.
    source.SetPaperWidth(0);
    copy.Assign(source);
    EXPECT_EQ(copy.PaperWidth(), 0);
}

TEST_F(PageOptionsTest, SetterRules) {
    TPageOptions o;
    // Rows and columns are at least 1.
    o.SetRows(0);
    EXPECT_EQ(o.Rows(), 1);
    o.SetCols(-4);
    EXPECT_EQ(o.Cols(), 1);

    // A printer name differing only in case or blanks is the same printer.
    o.SetModified(false);
    o.SetCurPrinterName("  none ");
    EXPECT_EQ(o.CurPrinterName(), "None");
    EXPECT_FALSE(o.Modified());
    o.SetCurPrinterName("Label Printer");
    EXPECT_EQ(o.CurPrinterName(), "Label Printer");
    EXPECT_TRUE(o.Modified());

    // Equal values leave Modified alone.
    o.SetModified(false);
    // Neither the margin nor the header text changes, so neither call counts as a change.
    o.SetMarginRight(o.MarginRight());
    o.SetPageHeader("Strellis 7");
    EXPECT_FALSE(o.Modified());

    // A disc is round: both sides follow each other.
    o.SetLabelWidth(2);
    o.SetLabelHeight(1);
    // Switching to a disc sets the height from the width; after that, either side's setter sets
    // both.
    o.SetLabelShape(lsDisc);
    EXPECT_EQ(o.LabelHeight(), 2);
    o.SetLabelWidth(3);
    EXPECT_EQ(o.LabelHeight(), 3);
    o.SetLabelHeight(1.5);
    EXPECT_EQ(o.LabelWidth(), 1.5);

    // Paper roll: one row whichever way it changes.
    o.SetRows(4);
    // On a roll, rows are set to 1 when the roll is turned on, and they still read 1 after it is
    // turned off again.
    o.SetIsPaperRoll(true);
    EXPECT_EQ(o.Rows(), 1);
    o.SetRows(4);
    o.SetIsPaperRoll(false);
    EXPECT_EQ(o.Rows(), 1);
}

TEST_F(PageOptionsTest, AutoLayoutTakesTheFittingCounts) {
    TPageOptions o;
    o.SetAutoCalcLayout(false);
    o.SetLabelWidth(2);
    o.SetLabelHeight(1);
    o.SetRows(1);
    o.SetCols(1);
    // Switching auto layout on recomputes the counts from the margins of 0.7874: 6.6932 / 2 = 3.35
    // gives 3 columns and 10.118 / 1 gives 10 rows.
    o.SetAutoCalcLayout(true);
    // (8.268 - 1.5748) / 2 -> 3 columns; (11.693 - 1.5748) / 1 -> 10 rows.
    EXPECT_EQ(o.Cols(), 3);
    EXPECT_EQ(o.Rows(), 10);
}

TEST_F(PageOptionsTest, HeaderThatDoesNotFitTheMarginIsNotPrinted) {
    TPageOptions o;
    o.SetUnitType(Millimeter);
    o.SetMarginTop(20);
    o.SetMarginBottom(20);
    // 10 pt is taken as 10 pixels: 2.65 mm.
    EXPECT_NEAR(o.GetHeaderHeight(), 10 * 25.4 / 96, 1e-4);
    o.SetPrintPageHeader(true);
    EXPECT_TRUE(o.PrintPageHeader());

    // Lowering the margin below the header's height switches the header off.
    o.SetMarginTop(2);
    EXPECT_FALSE(o.PrintPageHeader());

    // A font too large for the margin cannot be switched on.
    QFont big;
    // At 100 pixels the footer is 100 x 25.4 / 96 = 26.46 mm tall, more than the 20 mm margin.
    big.setPointSizeF(100); // 26.5 mm
    o.SetPageFooterFont(big);
    o.SetModified(false);
    o.SetPrintPageFooter(true);
    EXPECT_FALSE(o.PrintPageFooter());
    // The request is refused, yet Modified is still set.
    EXPECT_TRUE(o.Modified());
    o.SetMarginBottom(30);
    o.SetPrintPageFooter(true);
    EXPECT_TRUE(o.PrintPageFooter());
    // 25 mm is below 26.46 mm, so narrowing the margin switches the footer off.
    o.SetMarginBottom(25);
    EXPECT_FALSE(o.PrintPageFooter());
}

// The printable area is 210 - 20 = 190 mm wide and 297 - 27 = 270 mm tall, and the comments below
// divide these.
TEST_F(PageOptionsTest, FittingFormulas) {
    TPageOptions o;
    o.SetUnitType(Millimeter);
    o.SetPaperWidth(210);
    o.SetPaperHeight(297);
    o.SetMarginLeft(10);
    o.SetMarginRight(10);
    o.SetMarginTop(15);
    o.SetMarginBottom(12);
    o.SetLabelWidth(60);
    o.SetLabelHeight(30);
    o.SetHorizGap(5);
    o.SetVertGap(2);
    o.SetCols(3);
    o.SetRows(8);
    EXPECT_EQ(o.MaxCols(), 3);              // (190 + 5) / 65 = 3
    EXPECT_EQ(o.MaxRows(), 8);              // (270 + 2) / 32 = 8.5
    EXPECT_DOUBLE_EQ(o.MaxLabWidth(), 60);  // (190 - 10) / 3
    EXPECT_DOUBLE_EQ(o.MaxLabHeight(), 32); // (270 - 14) / 8
    EXPECT_DOUBLE_EQ(o.MaxMarginLeft(), 210 - 10 - 180 - 10);
    EXPECT_DOUBLE_EQ(o.MaxMarginRight(), 210 - 10 - 180 - 10);
    EXPECT_DOUBLE_EQ(o.MaxMarginTop(), 297 - 12 - 240 - 14);
    EXPECT_DOUBLE_EQ(o.MaxMarginBottom(), 297 - 15 - 240 - 14);
    EXPECT_DOUBLE_EQ(o.MaxHorizGap(), (190 - 180) / 2.0);
    EXPECT_DOUBLE_EQ(o.MaxVertGap(), (270 - 240) / 7.0);

    // Rounding to four decimals, half away from zero.
    o.SetCols(7);
    o.SetHorizGap(0);
    EXPECT_DOUBLE_EQ(o.MaxLabWidth(), 27.1429); // 190 / 7 = 27.142857
    o.SetCols(1);
    // A single column has no space between columns, so the largest gap is 0 rather than a division
    // by zero columns.
    EXPECT_EQ(o.MaxHorizGap(), 0);

    // No pitch at all: one cell.
    o.SetLabelWidth(0);
    EXPECT_EQ(o.MaxCols(), 1);
}

} // namespace
} // namespace strellis
