// Damaged and hostile label files of the previous version: refused or skipped with a message
// naming the line, never a crash, and a project that fails to open keeps what it had.
#include "app/legacy/legacy_label.h"
#include "app/project/label_project.h"
#include "legacy_writer.h"
#include "model/document.h"
#include "model/text_graph.h"
#include "layout/page_options.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace strellis;
using namespace strellis::app;
using strellis::testing::AnsiLines;
using strellis::testing::Le32;
using strellis::testing::LegacyLabel;

namespace {

// The fixture gives each written file its own numbered name in a temporary directory, so several
// files in one test never overwrite each other. The shared document and table stay untouched by
// Refusal, which imports into its own.
class LegacyHostile : public ::testing::Test {
protected:
    // Names run label1.kzt, label2.kzt and so on. A failed write is reported but still returns the
    // path, so the import that follows fails visibly too.
    QString Write(const QByteArray& bytes) {
        const QString path = dir.filePath(QStringLiteral("label%1.kzt").arg(++count));
        EXPECT_TRUE(strellis::testing::WriteFile(path, bytes));
        return path;
    }
    // The error text of an import that must fail.
    QString Refusal(const QByteArray& bytes) {
        // These locals hide the fixture's fields, so a refused import can never leave anything in
        // the shared document.
        TDocument document;
        data::TDataTable table;
        try {
            // The empty braces pass a default data setting, and no report is asked for.
            ImportLegacyLabel(document, table, {}, Write(bytes));
        } catch (const LegacyImportError& error) {
            return error.text;
        }
        // Reached only when no LegacyImportError was thrown. The empty text returned then also
        // makes every contains check of the caller fail.
        ADD_FAILURE() << "the import did not fail";
        return {};
    }
    QTemporaryDir dir;
    int count = 0;
    TDocument document;
    data::TDataTable table;
    TLegacyImportReport report;
};

// Each case is a whole file whose import must throw. The hand-built ones lay out 513 bytes, then a
// 4-byte little-endian length, then the description. That is why anything shorter than 513 + 4 =
// 517 bytes is refused before any length is read. Each text must quote the figure it names and
// also contain the word "label".
TEST_F(LegacyHostile, BrokenLayoutIsRefused) {
    const QByteArray description = AnsiLines({"LABELSIZE 72,72", "OBJECT Text", "End"});
    QByteArray pastEnd = LegacyLabel(description);
    // Dropping the last 10 bytes leaves a declared length larger than what is left of the file.
    pastEnd.chop(10); // the description is cut short
    QByteArray huge(513, '\0');
    // 0x7FFFFFFF is the largest positive 32-bit value, 2147483647, and the message must quote it
    // in full.
    huge += Le32(0x7FFFFFFF) + description;
    QByteArray negative(513, '\0');
    // The length is stored in two's complement, so it reads back as -20 when taken as signed.
    negative += Le32(-20) + description;
    QByteArray empty(513, '\0');
    // A zero length with no description after it.
    empty += Le32(0);
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* expected;
    };
    const Case cases[] = {
        {"short", QByteArray(300, 'x'), "at least 517"},
        {"no length", QByteArray(515, 'x'), "at least 517"},
        {"cut description", pastEnd, "bytes follow"},
        {"2 GB length", huge, "2147483647 bytes"},
        {"negative length", negative, "negative (-20)"},
        {"empty description", empty, "holds no label"},
    };
    for (const Case& c : cases) {
        // Failures inside the loop are labelled with the case name.
        SCOPED_TRACE(c.name);
        const QString text = Refusal(c.bytes);
        EXPECT_TRUE(text.contains(QLatin1String(c.expected))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String("label"))) << text.toStdString();
    }
}

// A path that was never written makes the import return false instead of throwing, and the
// fixture's document gains no graphs.
TEST_F(LegacyHostile, MissingFileChangesNothing) {
    EXPECT_FALSE(ImportLegacyLabel(document, table, {}, dir.filePath("none.kzt")));
    EXPECT_EQ(document.GraphRoot()->Graphs().Count(), 0);
}

TEST_F(LegacyHostile, ValueThatDoesNotConvertStopsTheImportNamingTheLine) {
    const struct {
        QStringList lines;
        const char* expected;
    } cases[] = {
        {{"ROWS many"}, "Line 1 (ROWS): \"many\" is not a valid integer value."},
        {{"LABELSIZE 10"}, "Line 1 (LABELSIZE)"},
        {{"MT 1.2.3"}, "\"1.2.3\" is not a valid floating point value"},
        {{"CUTMARK yes"}, "\"yes\" is not a valid Boolean value"},
        {{"OBJECT Text", "X1=1", "FontSize=12pt", "End"}, "Line 3 (FontSize)"},
        {{"OBJECT Line", "Y2=99999999999"}, "Line 2 (Y2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const QString text = Refusal(LegacyLabel(AnsiLines(c.lines)));
        EXPECT_TRUE(text.contains(QLatin1String(c.expected))) << text.toStdString();
    }
    // The project that was open stays open.
    TLabelProject project;
    // The pointer is kept only to check afterwards that the very same object is still in the
    // document.
    auto* text = new TTextGraph();
    project.Document().AddGraph(text);
    project.SaveProjectToFile(dir.filePath("mine.kzt7"));
    EXPECT_THROW(project.Open(Write(LegacyLabel(
                     AnsiLines({"OBJECT Text", "End", "OBJECT Line", "Angle=steep", "End"})))),
                 LegacyImportError);
    // After the throw, both the file name and the graph list are exactly as they were before the
    // open.
    EXPECT_EQ(project.CurrentFileName(), dir.filePath("mine.kzt7"));
    ASSERT_EQ(project.Document().GraphRoot()->Graphs().Count(), 1);
    EXPECT_EQ(project.Document().GraphRoot()->Graphs()[0], text);
}

TEST_F(LegacyHostile, GarbageAndAbsurdLinesAreSkippedNamingTheLine) {
    // Line 2 is binary junk; the numbers below count it.
    QByteArray garbage = AnsiLines({
        "LABELSIZE 144,72", // 1
        "just words",       // 3: an unknown header key with a value: ignored
        "NOVALUE",          // 4
        "ROWS 100000",      // 5
        "PAPERWIDTH -5",    // 6
        "LABELCR 500",      // 7: larger than the label
        "OBJECT Text",      // 8
        "no equals sign",   // 9
        "FontSize=0",       // 10
        "X1=20000",         // 11
        "PenStyle=9",       // 12
        "DataOrigin=7",     // 13
        "OBJECT Rectangle", // 14: the text had no End
        "End",              // 15
        "stray line",       // 16
        "End",              // 17
        "OBJECT Line",      // 18: never ended
        "X2=72",            // 19
    });
    garbage.insert(garbage.indexOf("just"), QByteArray("\x01\x02\xff\xfe\r\n", 6));
    TLegacyImportReport out;
    ASSERT_TRUE(ImportLegacyLabel(document, table, {}, Write(LegacyLabel(garbage)), &out));
    // Three graphs remain: the text, the rectangle and the line that never ended.
    ASSERT_EQ(document.GraphRoot()->Graphs().Count(), 3);
    TDocument fresh;
    // ROWS 100000 is refused, so the row count keeps the value of a new document.
    EXPECT_EQ(document.PageOptions()->Rows(), fresh.PageOptions()->Rows());
    EXPECT_GT(document.PageOptions()->PaperWidth(), 0);
    QList<int> lines;
    for (const TLegacyImportMessage& m : out.Messages) {
        lines.append(m.line);
        if (m.line > 0) {
            EXPECT_TRUE(m.text.startsWith(QStringLiteral("Line %1 ").arg(m.line)))
                << m.text.toStdString();
        }
    }
    const QList<int> expected{2, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 16, 17, 0};
    EXPECT_EQ(lines, expected) << out.Texts().join('\n').toStdString();
}

TEST_F(LegacyHostile, TooManyObjectsAndAbsurdTables) {
    QByteArray many;
    for (int i = 0; i < 1003; ++i)
        many += "OBJECT Rectangle\r\nEnd\r\n";
    TLegacyImportReport out;
    ASSERT_TRUE(ImportLegacyLabel(document, table, {}, Write(LegacyLabel(many)), &out));
    EXPECT_EQ(document.GraphRoot()->Graphs().Count(), 1000);
    ASSERT_EQ(out.Messages.size(), 1);
    EXPECT_EQ(out.Messages[0].line, 2001);

    // DATAEMBED 1 makes the bytes after the description a table section: a 4-byte length, then the
    // table text. Each tail below is that section. In "huge table", "100000,100000\r\n" is 15
    // bytes and "1,1,a" is 5, which makes up the declared 20. In "cut length", only two of the
    // four length bytes are present.
    const QByteArray label = AnsiLines({"DATAEMBED 1", "OBJECT Text", "End"});
    const struct {
        const char* name;
        QByteArray tail;
        const char* expected;
    } cases[] = {
        {"huge table", Le32(20) + "100000,100000\r\n1,1,a", "100000 columns"},
        {"cut length", QByteArray("\x05\x00", 2), "cut off"},
        {"past the end", Le32(400) + "2,2\r\n", "runs past the end"},
        {"2 GB", Le32(0x7FFFFFFF) + "2,2\r\n", "runs past the end"},
        {"negative", Le32(-1) + "2,2\r\n", "negative"},
        {"bad size line", Le32(9) + "x,y\r\n1,1,a", "size line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh document and a freshly reset table. The checks below expect a
        // reset table to have two columns with "Data1" as its first header, so a refused table
        // leaves the grid as it was while the text object is still imported.
        TDocument doc;
        data::TDataTable grid;
        grid.Reset();
        TLegacyImportReport r;
        ASSERT_TRUE(ImportLegacyLabel(doc, grid, {}, Write(LegacyLabel(label) + c.tail), &r));
        EXPECT_EQ(doc.GraphRoot()->Graphs().Count(), 1);
        EXPECT_EQ(grid.ColCount(), 2);
        EXPECT_EQ(grid.Cell(1, 0), "Data1");
        // A bad table costs exactly one message and does not fail the import.
        ASSERT_EQ(r.Messages.size(), 1);
        EXPECT_TRUE(r.Messages[0].text.contains(QLatin1String(c.expected)))
            << r.Messages[0].text.toStdString();
    }
}

} // namespace
