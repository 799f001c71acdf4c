// The data table: commands, sequences and the stored grid stream.
#include "data/data_table.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <deque>

using namespace strellis::data;

namespace {

// Answers the table's questions from a script and records what it was shown.
class ScriptedHost : public TDataTableHost {
public:
    bool confirmAnswer = true;
    // AskText takes one answer from the front of this queue for each prompt, so a test must queue
    // one answer for every name the table asks for before calling AddColumn or RenameColumn.
    std::deque<std::optional<QString>> textAnswers;
    // Keys of every message the table showed, in order, whether it was a confirmation, a prompt or
    // an error; tests compare this list to tell which dialogs appeared.
    QStringList shownKeys;
    // Default text of the latest prompt, which shows what a rename dialog was prefilled with.
    QString lastDefault;

    bool Confirm(const TableMessage& message) override {
        // The key is recorded before the scripted answer is returned, so refused confirmations
        // still appear in shownKeys.
        shownKeys.append(message.key);
        return confirmAnswer;
    }
    std::optional<QString> AskText(const TableMessage&, const TableMessage& prompt,
                                   const QString& defaultText) override {
        // Only the prompt's key is recorded, not the first message's, so each AskText call adds
        // exactly one entry.
        shownKeys.append(prompt.key);
        lastDefault = defaultText;
        auto answer = textAnswers.front();
        textAnswers.pop_front();
        return answer;
    }
    void ShowError(const TableMessage& message) override { shownKeys.append(message.key); }
};

// Bytes of a string literal, embedded zeros included.
template <size_t N> QByteArray Bytes(const char (&text)[N]) {
    // N - 1 drops the terminating zero that the literal adds, and the length-taking constructor
    // keeps embedded zero bytes; for example Bytes("a\x00b") gives three bytes, not one.
    return QByteArray(text, N - 1);
}

// Builds a table whose column 1 has the header in row 0 and one value per row below it; for
// example {"a", "b"} gives RowCount 3, because row 0 holds the headers.
TDataTable TableWithColumn(const QString& header, const QStringList& values) {
    TDataTable table;
    table.SetCell(1, 0, header);
    // The rows are created before the values are written, so every SetCell below lands on an
    // existing row.
    table.SetRowCount(static_cast<int>(values.size()) + 1);
    for (int i = 0; i < values.size(); ++i)
        table.SetCell(1, i + 1, values[i]);
    return table;
}

// A fresh table has the fixed column 0, which GetDataColumns lists as "", one data column named
// Data1, the header row and one empty data row.
TEST(DataTable, NewTableHasOneColumnData1AndOneEmptyRow) {
    TDataTable table;
    EXPECT_EQ(table.ColCount(), 2);
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_EQ(table.Cell(1, 0), "Data1");
    EXPECT_EQ(table.Cell(1, 1), "");
    EXPECT_EQ(table.GetDataColumns(), QStringList({"", "Data1"}));
    EXPECT_EQ(table.ColWidth(0), 50);
}

// Rows hold their cells only up to their last text; the table reads, compares and stores
// the same whatever way a cell became empty.
TEST(DataTable, EmptiedCellsAreTheSameAsCellsNeverWritten) {
    TDataTable fresh;
    fresh.SetColCount(6);
    fresh.SetRowCount(4);
    fresh.SetCell(2, 1, QStringLiteral("kept"));

    // The copy starts equal to fresh, so each step below can check that equality comes back.
    TDataTable edited = fresh;
    edited.SetCell(5, 1, QStringLiteral("x"));
    edited.SetCell(4, 2, QStringLiteral("y"));
    // Writing empty strings over the two cells that were set must trim the rows back, so the copy
    // compares and serializes exactly like the table never written.
    edited.SetCell(5, 1, QString());
    edited.SetCell(4, 2, QString());
    EXPECT_TRUE(edited == fresh);
    EXPECT_EQ(edited.SaveGridStream(), fresh.SaveGridStream());

    // Narrowing drops the cells beyond; widening again shows them empty.
    edited.SetCell(5, 3, QStringLiteral("z"));
    // Narrowing to 4 columns drops column 5 with its "z"; widening again must not bring the text
    // back.
    edited.SetColCount(4);
    edited.SetColCount(6);
    EXPECT_EQ(edited.Cell(5, 3), QString());
    EXPECT_TRUE(edited == fresh);

    // A column inserted or removed before a cell moves it; one after it changes nothing.
    ScriptedHost host;
    // AddColumn asks for the new column's name once, so one answer is queued.
    host.textAnswers = {QStringLiteral("New")};
    // AddColumn inserts at the current column, so with column 1 current the "kept" cell moves from
    // column 2 to column 3.
    edited.SetCurrent(1, 1);
    EXPECT_TRUE(edited.AddColumn(host));
    EXPECT_EQ(edited.Cell(3, 1), QStringLiteral("kept"));
    EXPECT_EQ(edited.Cell(1, 0), QStringLiteral("New"));
    edited.SetCurrent(1, 1);
    // Deleting the inserted column moves "kept" back to column 2, so the table equals fresh again;
    // the host confirms by default.
    EXPECT_TRUE(edited.DeleteColumn(host));
    EXPECT_TRUE(edited == fresh);
    edited.SetCurrent(5, 1);
    // Column 5 lies after "kept": the count drops from 6 to 5 and the cell stays in column 2.
    EXPECT_TRUE(edited.DeleteColumn(host));
    EXPECT_EQ(edited.ColCount(), 5);
    EXPECT_EQ(edited.Cell(2, 1), QStringLiteral("kept"));

    // A row appended with its cells widens the table.
    edited.AppendRow({QString(), QStringLiteral("a"), QString(), QString(), QString(), QString(),
                      QStringLiteral("far"), QString()});
    // Eight values were given but the last is empty, so the table widens to 7 columns, not 8; the
    // new row is row 4, which raises RowCount from 4 to 5.
    EXPECT_EQ(edited.ColCount(), 7);
    EXPECT_EQ(edited.RowCount(), 5);
    EXPECT_EQ(edited.Cell(6, 4), QStringLiteral("far"));
    EXPECT_EQ(edited.Cell(7, 4), QString());
}

TEST(DataTable, DeletingTheOnlyColumnKeepsTheStructure) {
    // Five data rows, with row 3 of the only data column current.
    TDataTable table = TableWithColumn("Name", {"a", "b", "c", "d", "e"});
    table.SetCurrent(1, 3);
    ScriptedHost host;
    EXPECT_TRUE(table.DeleteColumn(host));
    // The confirmation is the only message shown; no name is asked for the column that replaces
    // it.
    EXPECT_EQ(host.shownKeys, QStringList{"pmConf_DelGridCol"});
    // Deleting the only data column resets the table to its new shape (Data1 and one empty row)
    // instead of leaving only the fixed column.
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_EQ(table.ColCount(), 2);
    EXPECT_EQ(table.Cell(1, 0), "Data1");
    EXPECT_EQ(table.Cell(1, 1), "");
}

TEST(DataTable, DeleteRowAndCancelledConfirmations) {
    TDataTable table = TableWithColumn("Name", {"a", "b", "c"});
    ScriptedHost host;
    host.confirmAnswer = false;
    table.SetCurrent(1, 2);
    // A refused confirmation returns false and leaves all 4 rows.
    EXPECT_FALSE(table.DeleteRow(host));
    EXPECT_EQ(table.RowCount(), 4);
    host.confirmAnswer = true;
    EXPECT_TRUE(table.DeleteRow(host));
    EXPECT_EQ(table.RowCount(), 3);
    // Row 2 ("b") was removed, so "c" moved up from row 3 to row 2.
    EXPECT_EQ(table.Cell(1, 2), "c");

    TDataTable single = TableWithColumn("Name", {"only"});
    // With the only data row deleted the table keeps one empty data row, so RowCount stays 2.
    EXPECT_TRUE(single.DeleteRow(host));
    EXPECT_EQ(single.RowCount(), 2);
    EXPECT_EQ(single.Cell(1, 1), "");
}

TEST(DataTable, AddAndRenameColumnChecksNames) {
    TDataTable table = TableWithColumn("Name", {"a"});
    ScriptedHost host;
    // Three answers for three calls: blanks only, an existing name, and a new name with spaces
    // around it.
    host.textAnswers = {QString("  "), QString("Name"), QString(" Price ")};
    EXPECT_FALSE(table.AddColumn(host));
    EXPECT_FALSE(table.AddColumn(host));
    // A blank name and a duplicate name both give pmErr_WrongColName when adding; renaming reports
    // duplicates with a different key below.
    EXPECT_EQ(host.shownKeys.count("pmErr_WrongColName"), 2);
    EXPECT_TRUE(table.AddColumn(host));
    // Inserted at the current column; the current column moves right.
    EXPECT_EQ(table.GetDataColumns(), QStringList({"", "Price", "Name"}));

    host.shownKeys.clear();
    // After the insert, Price is column 1 and Name column 2, so column 2 ("Name") is renamed.
    table.SetCurrent(2, 1);
    // The first answer trims to the column's own name, the second is taken by column 1, the third
    // is new.
    host.textAnswers = {QString("  Name "), QString("Price"), QString("Title")};
    // Its name trimmed is the column's own, so nothing changes and no message is shown.
    EXPECT_FALSE(table.RenameColumn(host)); // own name with spaces: nothing, no message
    EXPECT_EQ(host.lastDefault, "Name");
    EXPECT_FALSE(table.RenameColumn(host));
    EXPECT_TRUE(table.RenameColumn(host));
    // Each rename shows the prompt once; only the duplicate adds pmErr_DupeGridCol.
    EXPECT_EQ(host.shownKeys, QStringList({"pmInfo_InputGridColName", "pmInfo_InputGridColName",
                                           "pmErr_DupeGridCol", "pmInfo_InputGridColName"}));
    EXPECT_EQ(table.Cell(2, 0), "Title");
}

TEST(DataTable, SortAndRestoreOriginalOrder) {
    // Original order 10, 9, b, a; text order would put "10" before "9".
    TDataTable table = TableWithColumn("N", {"10", "9", "b", "a"});
    // Column 0 is the fixed column.
    table.SetCurrent(0, 1);
    EXPECT_FALSE(table.SortAscending()); // fixed column: refused silently
    table.SetCurrent(1, 1);
    EXPECT_TRUE(table.SortAscending());
    QStringList sorted;
    for (int r = 1; r < table.RowCount(); ++r)
        sorted << table.Cell(1, r);
    // Only the two numbers are checked: numeric comparison puts 9 before 10. Where letters fall
    // relative to numbers is not asserted.
    EXPECT_EQ(sorted.mid(0, 2), QStringList({"9", "10"})); // numbers compare as numbers
    EXPECT_TRUE(table.SortDescending());
    // SortNone goes back to the order from before the first sort, not to the ascending order the
    // descending sort replaced.
    EXPECT_TRUE(table.SortNone());
    QStringList restored;
    for (int r = 1; r < table.RowCount(); ++r)
        restored << table.Cell(1, r);
    EXPECT_EQ(restored, QStringList({"10", "9", "b", "a"}));
}

// Sorting follows the language: letters with accents and special letters sort among their
// base letters (or just after them where the language says so), never after Z, the "C" locale
// included.
TEST(DataTable, SortFollowsTheLanguage) {
    const QStringList expected{"Apfel", "Bohnen", "Čokoláda", "Dattel", "Kiwi",    "Łosoś",
                               "Mango", "Nabo",   "Ñoquis",   "Œufs",   "Pflaume", "Zürcher"};
    const QStringList shuffled{"Zürcher", "Œufs",  "Łosoś", "Čokoláda", "Ñoquis", "Pflaume",
                               "Mango",   "Apfel", "Nabo",  "Kiwi",     "Dattel", "Bohnen"};
    // setDefault changes the locale for the whole process, so the old default is saved here and
    // restored after the loop.
    const QLocale before;
    // "C" is included: sorting must not fall back to code-point order, which would put Ł, Ñ, Œ and
    // Č after Z.
    for (const char* name : {"C", "en_US", "de_DE", "fr_FR", "pl_PL", "cs_CZ", "es_ES"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        TDataTable table = TableWithColumn("Food", shuffled);
        table.SetCurrent(1, 1);
        ASSERT_TRUE(table.SortAscending()) << name;
        QStringList sorted;
        for (int r = 1; r < table.RowCount(); ++r)
            sorted << table.Cell(1, r);
        EXPECT_EQ(sorted, expected) << name;
        // Compare is negative when its first argument sorts before its second, and it is checked
        // under each locale apart from the table.
        EXPECT_LT(TCellOrder().Compare("Œufs", "Zürcher"), 0) << name;
        EXPECT_LT(TCellOrder().Compare("9", "10"), 0) << name;
    }
    QLocale::setDefault(before);
}

TEST(DataTable, QuantityColumnToggleAndSummary) {
    TDataTable table = TableWithColumn("Qty", {"2"});
    table.SetCurrent(1, 1);
    // With no quantity column the summary reports "None".
    EXPECT_EQ(table.Summary(dfInner).QtyCol, "None");
    // Marks the current column, column 1, as the quantity column.
    table.ToggleQuantityColumn();
    EXPECT_TRUE(table.IsCurrentQuantityColumn());
    // Rows counts data rows without the header row and Cols counts data columns without the fixed
    // one, so both are 1 here; QtyCol is the column's number as text.
    const TableSummary summary = table.Summary(dfLink);
    EXPECT_EQ(summary.Source, "Link");
    EXPECT_EQ(summary.Rows, 1);
    EXPECT_EQ(summary.Cols, 1);
    EXPECT_EQ(summary.QtyCol, "1");
    // Toggling the same column again clears the mark, which QuantityCtrlCol shows as -1.
    table.ToggleQuantityColumn();
    EXPECT_EQ(table.QuantityCtrlCol, -1);
}

TEST(DataTable, ImagePathOnLastRowAddsNoRows) {
    // Two empty data rows; the current row is the last one, row 2.
    TDataTable table = TableWithColumn("Img", {"", ""});
    table.SetCurrent(1, 2);
    // One path goes into the current row and no row is appended, so RowCount stays 3.
    EXPECT_TRUE(table.AddImagePaths({"/pics/a.png"}));
    EXPECT_EQ(table.RowCount(), 3);
    EXPECT_EQ(table.Cell(1, 2), "/pics/a.png");
}

struct SequenceCase {
    SequenceParameters parameters;
    QStringList expected;
};

TEST(Sequence, GeneratesPaddedRuns) {
    // Each case is traced by its output: "10" as the third value pads to two digits, a step of 25
    // from 1 gives 1, 26, 51, 76, a step of -1 from 5 runs down to 00, a step of 0 repeats 3 three
    // times, a repeat count of 3 writes each value three times, and From above To gives nothing.
    const SequenceCase cases[] = {
        {{1, 10, "10", 1, 1, "A", ""},
         {"A01", "A02", "A03", "A04", "A05", "A06", "A07", "A08", "A09", "A10"}},
        {{1, 100, "100", 25, 1, "", ""}, {"001", "026", "051", "076"}},
        {{5, 10, "10", -1, 1, "", ""}, {"05", "04", "03", "02", "01", "00"}},
        {{3, 5, "5", 0, 1, "", ""}, {"3", "3", "3"}},
        {{1, 2, "10", 1, 3, "", "-x"}, {"01-x", "01-x", "01-x", "02-x", "02-x", "02-x"}},
        {{8, 3, "3", 1, 1, "", ""}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GenerateSequence(c.parameters), c.expected) << c.parameters.From;
}

// A width pads with zeros whatever To is; the preview is the first three values written.
TEST(Sequence, WidthAndPreview) {
    struct Case {
        SequenceParameters parameters;
        QStringList preview;
        qsizetype count;
    };
    // A width of 5 pads to five digits though "10" has two; width 0 takes the width of the typed
    // To, so "010" gives three digits; with width 2, 100 stays three digits.
    const Case cases[] = {
        {{1, 10, "10", 1, 1, "S-", "/X", 5}, {"S-00001/X", "S-00002/X", "S-00003/X"}, 10},
        {{1, 10, "010", 1, 1, "", "", 0}, {"001", "002", "003"}, 10}, // as wide as typed
        {{98, 100, "100", 1, 1, "", "", 2}, {"98", "99", "100"}, 3},  // wider numbers stay
        {{1, 3, "3", 1, 2, "", "", 0}, {"1", "1", "2"}, 6},           // repeats counted
        {{4, 5, "5", 1, 1, "#", "", 0}, {"#4", "#5"}, 2},             // fewer than three
        {{5, 4, "4", 1, 1, "", "", 0}, {}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SequencePreview(c.parameters), c.preview) << c.parameters.From;
        // The full run must begin with exactly the preview's values, and its size counts repeats
        // (3 values twice gives 6).
        const QStringList all = GenerateSequence(c.parameters);
        EXPECT_EQ(all.size(), c.count) << c.parameters.From;
        EXPECT_EQ(all.mid(0, 3), c.preview) << c.parameters.From;
    }
}

TEST(Sequence, ExtendsTheTableFromTheCurrentRow) {
    TDataTable table = TableWithColumn("S", {"", "", "", ""});
    ASSERT_EQ(table.RowCount(), 5);
    // The current row is the last of four empty data rows.
    table.SetCurrent(1, 4);
    EXPECT_TRUE(table.FillSequence({1, 10, "10", 1, 1, "", ""}));
    // Ten values written from row 4 fill rows 4 to 13, so rows are appended until RowCount is 14.
    EXPECT_EQ(table.RowCount(), 14);
    EXPECT_EQ(table.Cell(1, 4), "01");
    EXPECT_EQ(table.Cell(1, 13), "10");
    TDataTable unchanged = table;
    // An empty sequence returns false and leaves every cell and the row count as they were.
    EXPECT_FALSE(table.FillSequence({8, 3, "3", 1, 1, "", ""}));
    EXPECT_TRUE(table == unchanged);
}

TEST(GridStream, RoundTripsEveryStringKind) {
    TDataTable table;
    table.SetColCount(3);
    table.SetRowCount(4);
    table.SetCell(1, 0, "Name");
    table.SetCell(2, 0, "Größe");
    // The cells cover each kind of text the stream stores: long ASCII, accented text, CJK text, an
    // empty cell and an embedded CR LF.
    table.SetCell(1, 1, QString(300, QChar('x')));        // long ASCII
    table.SetCell(2, 1, "Ünïcödé text");                  // UTF-8 shorter than 2x units
    table.SetCell(1, 2, QString::fromUtf8("東京タワー")); // UTF-16 form
    table.SetCell(2, 2, "");
    table.SetCell(1, 3, "line1\r\nline2");
    table.QuantityCtrlCol = -1;
    const QByteArray bytes = table.SaveGridStream();

    TDataTable loaded;
    loaded.LoadGridStream(bytes);
    // A load into a fresh table must restore the sizes, every cell and the line break exactly.
    EXPECT_TRUE(loaded == table);
    EXPECT_EQ(loaded.Cell(1, 2), QString::fromUtf8("東京タワー"));
    // 3 columns x 4 rows: one table record and twelve cell records.
    EXPECT_EQ(bytes.count("TPF0"), 13);
    // The stream starts with the table record holding the column and row counts, before any cell
    // record.
    EXPECT_TRUE(bytes.startsWith(Bytes("TPF0\x0bTGridPropIO\x00\x08"
                                       "ColCount\x02\x03\x08RowCount\x02\x04")));
}

TEST(GridStream, NumbersAreStoredLocaleNeutral) {
    const QLocale saved;
    // The German locale reads a comma as decimal separator and a dot as group separator.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TDataTable table = TableWithColumn("Price", {"1,5", "1.234,5", "abc,def"});
    const QByteArray bytes = table.SaveGridStream();
    // Numbers that parse under the default locale are written in C form with group separators
    // dropped, so "1,5" is stored as 1.5 and "1.234,5" as 1234.5; "abc,def" does not parse and is
    // stored as typed.
    EXPECT_TRUE(bytes.contains("\x03"
                               "1.5"));
    EXPECT_TRUE(bytes.contains("1234.5"));
    EXPECT_TRUE(bytes.contains("abc,def"));
    TDataTable loaded;
    loaded.LoadGridStream(bytes);
    // Loading converts stored numbers back to the current locale's form.
    EXPECT_EQ(loaded.Cell(1, 1), "1,5");
    EXPECT_EQ(loaded.Cell(1, 3), "abc,def");
    QLocale::setDefault(saved);
}

TEST(GridStream, DamagedStreamsAreRefusedWithAMessage) {
    TDataTable table = TableWithColumn("A", {"1", "2"});
    const QByteArray good = table.SaveGridStream();
    // The cases are no bytes, a wrong opening, a stream cut in half, and a valid start that
    // declares an absurd size.
    const QByteArray damaged[] = {
        QByteArray(),
        QByteArray("XXXX"),
        good.left(good.size() / 2),
        // Absurd size: 65535 columns x 2^31-1 rows.
        Bytes("TPF0\x0bTGridPropIO\x00\x08"
              "ColCount\x04\xff\xff\x00\x00\x08RowCount\x04\xff\xff\xff\x7f\x00\x00"),
    };
    for (const QByteArray& bytes : damaged) {
        TDataTable target;
        try {
            target.LoadGridStream(bytes);
            // Reaching this line means the damaged stream was accepted; each case must instead
            // throw an error whose message begins with "The data table stream".
            ADD_FAILURE() << "accepted " << bytes.size() << " bytes";
        } catch (const std::runtime_error& error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith("The data table stream"));
        }
    }
}

TEST(GridStream, ReadsTheOlderTextLayout) {
    // The first line holds the column and row counts, "cw" lines the column widths, the others
    // column, row and text; a tab followed by a backspace inside a text stands for a line break,
    // so "a", tab, backspace, "b" loads as "a\r\nb".
    const QString text = QStringLiteral("3,3\r\ncw 0,50\r\ncw 1,80\r\ncw 2,64\r\n1,0,Name\r\n"
                                        "2,0,Note\r\n1,1,Ann\r\n2,1,a") +
                         QChar(0x0009) + QChar(0x0008) + QStringLiteral("b\r\n1,2,Bob\r\n");
    // The layout is read as UTF-16, two bytes per code unit, so the QString's units are copied
    // unchanged.
    const QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    TDataTable table;
    table.LoadOldTextLayout(bytes);
    EXPECT_EQ(table.RowCount(), 3);
    EXPECT_EQ(table.ColCount(), 3);
    EXPECT_EQ(table.ColWidth(1), 80);
    EXPECT_EQ(table.Cell(2, 1), "a\r\nb");
    EXPECT_EQ(table.Cell(1, 2), "Bob");
}

} // namespace
