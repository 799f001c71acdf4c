// The query builder: tree check states, dropped fields and the statement they make.
#include "data/sources/sql_builder.h"

#include <gtest/gtest.h>

using namespace strellis::data;

namespace {

// The shared fixture has three tables; in ClickNode and DropField, the first index picks the table
// and the second picks a field, where 0 is the select-all pseudo-field and 1 onward are the
// columns in order.
class SqlBuilder : public ::testing::Test {
protected:
    void SetUp() override {
        builder.SetTables(
            {{"Orders", {"ID", "Date"}}, {"A", {"ID", "Name", "Date"}}, {"B", {"AID"}}});
    }
    TSqlBuilder builder;
};

TEST_F(SqlBuilder, StatementsOfTheBuilder) {
    builder.ClickNode(0, 0); // the select-all pseudo-field of Orders
    // Without DISTINCT the space where that word would go stays, giving the double space after
    // SELECT; each clause ends with CR LF.
    EXPECT_EQ(builder.GetSQL(), QStringLiteral("SELECT  Orders.*  \r\nFROM Orders\r\n"));

    TSqlBuilder distinct;
    distinct.SetTables({{"Orders", {"ID", "Date", "Total"}}});
    distinct.Distinct = true;
    // Fields 1 and 2 are ID and Date, leaving Total unchecked, so the pseudo-field reads as partly
    // selected while the table itself counts as selected.
    distinct.ClickNode(0, 1);
    distinct.ClickNode(0, 2);
    EXPECT_EQ(distinct.GetNodeStat(0, 0), TSqlBuilder::nsPartly);
    EXPECT_EQ(distinct.GetNodeStat(0), TSqlBuilder::nsTableSelected);
    EXPECT_EQ(distinct.GetSQL(),
              QStringLiteral("SELECT DISTINCT Orders.ID, Orders.Date \r\nFROM Orders\r\n"));

    TSqlBuilder join;
    join.SetTables({{"A", {"ID", "Name", "Date"}}, {"B", {"AID"}}});
    // Dropping A's field 1 (ID) and then B's field 1 (AID) into the join grid builds the single
    // join term A.ID=B.AID.
    join.DropField(TSqlBuilder::Grid::Joins, 0, 1);
    join.DropField(TSqlBuilder::Grid::Joins, 1, 1);
    EXPECT_TRUE(join.JoinsVisible());
    join.Joins[0].AndOr = QStringLiteral("OR"); // the last row's AND/OR is never written
    // A's fields 2 and 3 are Name and Date; " desc " on the second sort row is written trimmed and
    // upper-cased as DESC.
    join.DropField(TSqlBuilder::Grid::Sort, 0, 2);
    join.DropField(TSqlBuilder::Grid::Sort, 0, 3);
    join.Sort[1].Left = QStringLiteral(" desc ");
    // No field is checked, so the select list is empty and only the spaces remain.
    EXPECT_EQ(join.GetSQL(),
              QStringLiteral("SELECT   \r\nFROM A, B\r\nWHERE (\r\n (A.ID=B.AID) \r\n)\r\n"
                             "ORDER BY A.Name, A.Date DESC\r\n"));

    // Adding a second Where row sets AND on the first one; the Where terms follow the join term
    // inside the same WHERE group.
    join.DropField(TSqlBuilder::Grid::Where, 0, 2);
    join.Where[0].Right = QStringLiteral("'Smith'");
    join.DropField(TSqlBuilder::Grid::Where, 0, 3);
    join.Where[1].Equate = QStringLiteral(">");
    join.Where[1].Right = QStringLiteral("'2024-01-01'");
    EXPECT_EQ(join.Where[0].AndOr, QStringLiteral("AND"));
    // Section 2 to 5 of the statement's CR LF lines are the lines WHERE (, the join term, the
    // where terms and the closing bracket.
    EXPECT_EQ(
        join.GetSQL().section(QStringLiteral("\r\n"), 2, 5),
        QStringLiteral(
            "WHERE (\r\n (A.ID=B.AID) \r\n AND  (A.Name='Smith') AND (A.Date>'2024-01-01') \r\n)"));
}

// Every comparison of the pick list makes a term the database reads: words stand apart from
// the names around them, IS NULL takes no right side.
TEST_F(SqlBuilder, EveryOfferedOperatorMakesATerm) {
    const struct {
        const char* op;
        const char* right;
        const char* term;
    } cases[] = {
        {"=", "'x'", "(A.Name='x')"},
        {"<>", "'x'", "(A.Name<>'x')"},
        {"<", "3", "(A.Name<3)"},
        {"<=", "3", "(A.Name<=3)"},
        {">", "3", "(A.Name>3)"},
        {">=", "3", "(A.Name>=3)"},
        {"LIKE", "'S%'", "(A.Name LIKE 'S%')"},
        {"NOT LIKE", "'S%'", "(A.Name NOT LIKE 'S%')"},
        {"IS NULL", "", "(A.Name IS NULL)"},
        {"IS NOT NULL", "", "(A.Name IS NOT NULL)"},
    };
    QStringList seen;
    for (const auto& c : cases) {
        TSqlBuilder where;
        where.SetTables({{"A", {"ID", "Name"}}});
        where.ClickNode(0, 1);
        where.DropField(TSqlBuilder::Grid::Where, 0, 2);
        where.Where[0].Equate = QString::fromLatin1(c.op);
        where.Where[0].Right = QString::fromLatin1(c.right);
        EXPECT_TRUE(where.GetSQL().contains(QString::fromLatin1(c.term)))
            << c.op << ": " << where.GetSQL().toStdString();
        seen << QString::fromLatin1(c.op);
    }
    // The comparison includes order, so adding an operator to Operators() without adding a case
    // above makes this fail.
    EXPECT_EQ(seen, TSqlBuilder::Operators()); // each one offered is tried above
}

TEST_F(SqlBuilder, TreeChecking) {
    // Table 1 is A, with fields 1 to 3 being ID, Name and Date.
    builder.ClickNode(1); // selecting a table selects all its fields
    EXPECT_EQ(builder.GetNodeStat(1, 0), TSqlBuilder::nsSelected);
    EXPECT_EQ(builder.GetNodeStat(1, 2), TSqlBuilder::nsSelected);
    // Unchecking Name (field 2) leaves ID and Date, so the pseudo-field drops to partly selected.
    builder.ClickNode(1, 2);
    EXPECT_EQ(builder.GetNodeStat(1, 0), TSqlBuilder::nsPartly);
    EXPECT_EQ(builder.GetSelectedFields(), (QStringList{"A.ID", "A.Date"}));
    builder.ClickNode(1, 1);
    builder.ClickNode(1, 3);
    EXPECT_EQ(builder.GetNodeStat(1, 0), TSqlBuilder::nsNotSelected);
    builder.ClickNode(1); // deselects the table and its fields
    EXPECT_EQ(builder.GetNodeStat(1), TSqlBuilder::nsNotSelected);
    // Only B.AID is checked and no join row has been made, and JoinsVisible reports false.
    builder.ClickNode(2, 1);
    EXPECT_EQ(builder.GetAvailableFields(), QStringList{"B.AID"});
    EXPECT_FALSE(builder.JoinsVisible());

    builder.DropField(TSqlBuilder::Grid::Where, 2, 1);
    builder.DeleteRow(TSqlBuilder::Grid::Where, 0); // the only row is emptied, not removed
    ASSERT_EQ(builder.Where.size(), 1);
    EXPECT_TRUE(builder.Where[0].IsEmpty());
}

// A name with a space, a quote or a semicolon is wrapped in double quotes, with any inner quote
// doubled: Item "No" becomes "Item ""No""".
TEST_F(SqlBuilder, NamesThatAreNotPlainWordsAreQuoted) {
    TSqlBuilder b;
    b.SetTables({{"Order Lines", {"Item \"No\"", "x; DROP TABLE t"}}});
    b.ClickNode(0, 1);
    b.DropField(TSqlBuilder::Grid::Sort, 0, 2);
    EXPECT_EQ(b.GetSQL(), QStringLiteral("SELECT  \"Order Lines\".\"Item \"\"No\"\"\" \r\n"
                                         "FROM \"Order Lines\"\r\n"
                                         "ORDER BY \"Order Lines\".\"x; DROP TABLE t\"\r\n"));
}

} // namespace
