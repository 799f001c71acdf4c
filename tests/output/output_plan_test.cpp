// The output plan, page arithmetic and exported file names.
#include "data/data_table.h"
#include "output/export_names.h"
#include "output/output_plan.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace strellis;
using namespace strellis::output;

namespace {

data::TDataTable TableWithQuantities(const QStringList& quantities) {
    data::TDataTable table;
    table.SetColCount(3);
    table.SetRowCount(static_cast<int>(quantities.size()) + 1);
    table.SetCell(1, 0, "Name");
    table.SetCell(2, 0, "Qty");
    for (int i = 0; i < quantities.size(); ++i) {
        table.SetCell(1, i + 1, QStringLiteral("row%1").arg(i + 1));
        table.SetCell(2, i + 1, quantities[i]);
    }
    return table;
}

TEST(OutputPlan, QuantityColumnRules) {
    const auto table = TableWithQuantities({"2", "  ", "-1", "0", "x"});
    EXPECT_EQ(GetQtyCtrlRows(table, 2, -1, -1), QStringList({"1,1", "1,2", "-1", "5,1"}));
    EXPECT_EQ(GetQtyCtrlRows(table, -1, -1, -1), QStringList({"1", "2", "3", "4", "5"}));
}

TEST(OutputPlan, RangeWidening) {
    const auto table = TableWithQuantities({"1", "1", "1", "1"});
    struct Case {
        int from, to;
        QStringList expected;
    } cases[] = {
        {2, 3, {"2", "3"}},
        {2, 9, {"1", "2", "3", "4"}}, // To beyond the last row: the whole table
        {3, 2, {"1", "2", "3", "4"}}, // To before From
        {0, 2, {"1", "2"}},           // From not positive
        {4, 4, {"4"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetQtyCtrlRows(table, -1, c.from, c.to), c.expected) << c.from << "-" << c.to;
}

TEST(OutputPlan, EntriesAndModes) {
    EXPECT_EQ(ParsePlanEntry("7").Row, 7);
    EXPECT_EQ(ParsePlanEntry("7").Copy, "1");
    EXPECT_EQ(ParsePlanEntry("3,2").Copy, "2");
    EXPECT_EQ(ParsePlanEntry("-1").Row, -1);
    EXPECT_EQ(ParsePlanEntry("abc").Row, 1); // not a number counts as row 1

    const auto table = TableWithQuantities({"3", "1"});
    const OutputPlan copies = MakeOutputPlan({OutputMode::IdenticalCopies, 4, 1, 1, 1}, table, 2);
    EXPECT_EQ(copies.Count, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(copies.EntryAt(i, 2).Row, 2);
        EXPECT_EQ(copies.EntryAt(i, 2).Copy, "1");
    }
    const OutputPlan all = MakeOutputPlan({OutputMode::AllRows, 1, 1, 1, 1}, table, 2);
    EXPECT_EQ(all.Count, 4);
    EXPECT_EQ(all.EntryAt(2, 1).Copy, "3");
    EXPECT_EQ(all.EntryAt(99, 1).Row, 0); // outside the plan: nothing drawn
}

TEST(OutputPlan, LazyPlanWalksLikeTheListedOne) {
    const auto table = TableWithQuantities({"2", "  ", "-2", "0", "x", "3", "99999999999"});
    for (int quantityCol : {2, -1}) {
        for (const auto& [from, to] : {std::pair{-1, -1}, {2, 6}, {3, 99}, {6, 6}}) {
            const QStringList listed = GetQtyCtrlRows(table, quantityCol, from, to);
            const OutputPlan plan =
                MakeOutputPlan({from < 0 ? OutputMode::AllRows : OutputMode::RowRange, 1,
                                std::max(from, 1), std::max(to, 1)},
                               table, quantityCol);
            ASSERT_EQ(plan.Count, listed.size()) << quantityCol << " " << from << "-" << to;
            for (int i = 0; i < plan.Count; ++i) {
                const PlanEntry expected = ParsePlanEntry(listed[i]);
                EXPECT_EQ(plan.EntryAt(i, 1).Row, expected.Row) << listed[i].toStdString();
                if (expected.Row > 0) {
                    EXPECT_EQ(plan.EntryAt(i, 1).Copy, expected.Copy) << listed[i].toStdString();
                }
            }
        }
    }
    const OutputPlan all = MakeOutputPlan({OutputMode::AllRows}, table, 2);
    EXPECT_EQ(all.NonNumericQuantityRows, QList<int>({5, 7}));
    EXPECT_EQ(all.NegativeQuantityRows, QList<int>({3}));
}

TEST(OutputPlan, HugeQuantitiesAreCountedNotListed) {
    const auto table = TableWithQuantities({"2147483647", "2"});
    const OutputPlan plan = MakeOutputPlan({OutputMode::AllRows}, table, 2);
    EXPECT_EQ(plan.Total, 2147483647LL + 2);
    EXPECT_EQ(plan.Count, kMaxPlanLabels);
    EXPECT_EQ(plan.EntryAt(2000000000, 1).Row, 1);
    EXPECT_EQ(plan.EntryAt(2000000000, 1).Copy, "2000000001");
    const OutputPlan tail = MakeOutputPlan({OutputMode::RowRange, 1, 2, 2}, table, 2);
    EXPECT_EQ(tail.Count, 2);
    EXPECT_EQ(tail.EntryAt(1, 1).Row, 2);
    EXPECT_EQ(tail.EntryAt(1, 1).Copy, "2");
    EXPECT_EQ(MakeOutputPlan({OutputMode::IdenticalCopies, 2147483647}, table, 2).Count,
              kMaxPlanLabels);
}

TEST(OutputPlan, PagesAndFooters) {
    EXPECT_EQ(PageCount(3, 9, 10), 2); // cells 2..10 of a 2 x 5 sheet
    EXPECT_EQ(PageCount(1, 10, 10), 1);
    EXPECT_EQ(PageCount(1, 25, 10), 3);
    EXPECT_EQ(PageCount(1, 0, 10), 1); // an empty job still has a page
    EXPECT_EQ(WithPageNumber("Page %P% of run, %p%", 2), "Page 2 of run, 2");
}

TEST(ExportNames, FileNamesAndHostileValues) {
    EXPECT_EQ(LabelFileName(1, "", ExportFormat::Png), "Label1.png");
    EXPECT_EQ(LabelFileName(2, " B200 ", ExportFormat::Png), "Label2-B200.png");
    EXPECT_EQ(PageFileName(3, ExportFormat::Tif), "Page3.tif");
    const QString hostile[] = {
        "../../x", "a/b", "..", "c:\\windows\\x", QString("tab\there\x01"), "/etc/passwd"};
    for (const QString& value : hostile) {
        const QString name = LabelFileName(1, value, ExportFormat::Pdf);
        EXPECT_FALSE(name.contains('/')) << name.toStdString();
        EXPECT_FALSE(name.contains('\\')) << name.toStdString();
        EXPECT_FALSE(name.contains(QChar(1))) << name.toStdString();
        // Joined to a folder, the name stays inside it.
        const QString path = QDir::cleanPath(QDir("/out/folder").filePath(name));
        EXPECT_TRUE(path.startsWith("/out/folder/Label1")) << path.toStdString();
    }
    ExportFormat format;
    EXPECT_TRUE(ExportFormatByName("TIFF", format));
    EXPECT_EQ(format, ExportFormat::Tif);
    EXPECT_FALSE(ExportFormatByName("exe", format));
}

} // namespace
