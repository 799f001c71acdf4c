// The check before output, through the real binary: `strellis check` finds what would make a
// label differ from its record or fail to scan; export and print refuse to output such labels
// unless told to go on; what a clean run writes decodes to the records' values.
#include "app/examples/example_projects.h"
#include "app/project/label_project.h"
#include "model/barcode_graph.h"
#include "model/document.h"
#include "model/image_graph.h"
#include "model/rect_shapes.h"
#include "model/text_graph.h"
#include "layout/page_options.h"
#include "support/barcode_check.h"
#include "support/process_run.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace strellis;
using strellis::testing::ProcessResult;
using strellis::testing::RunStrellis;

namespace {

// A 100 x 50 mm label alone on its page, in millimetres.
void NewLabel(app::TLabelProject& project) {
    // Starts from a new document, then copies its page options, edits the copy and assigns it
    // back. Settings not changed here keep the values the new document has.
    project.New();
    TDocument& document = project.Document();
    document.SetUnitType(Millimeter);
    TPageOptions page;
    page.Assign(*document.PageOptions());
    // Automatic layout is turned off, and every size, margin and gap is given, so that one 100 x
    // 50 mm label fills the page from its corner.
    page.SetAutoCalcLayout(false);
    page.SetCustomPaper(true);
    page.SetPaperType(kPaperUser);
    page.SetPaperWidth(100);
    page.SetPaperHeight(50);
    page.SetLabelShape(lsRectangle);
    page.SetLabelWidth(100);
    page.SetLabelHeight(50);
    page.SetMarginLeft(0);
    page.SetMarginTop(0);
    page.SetMarginRight(0);
    page.SetMarginBottom(0);
    page.SetHorizGap(0);
    page.SetVertGap(0);
    page.SetCols(1);
    page.SetRows(1);
    document.PageOptions()->Assign(page);
}

// Adds a barcode whose data come from the table column `column`. Its name is what the check's
// report shows after "element".
TBarcodeGraph* AddBarcode(app::TLabelProject& project, barcode::TBarcodeSymbology symbology,
                          QRectF box, const QString& column, const QString& name) {
    auto* code = new TBarcodeGraph();
    // The graph is added to the document before it is initialised and given its name, bounds and
    // data binding. The document is the only place that keeps the pointer.
    project.Document().AddGraph(code);
    code->InitializeForInsertion(symbology);
    code->SetName(name);
    code->SetGraphBounds(true, box.x(), box.y(), box.width(), box.height(), 0);
    code->SetDataType(dtDataTable);
    // The column name is the data expression. When the data lack that column, the report shows it
    // as the value, as in the `value "Code"` finding below.
    code->SetDataExpression(column);
    return code;
}

// A barcode of its natural size for `value` (as a record gives it), its top-left at (x, y).
TBarcodeGraph* Placed(app::TLabelProject& project, barcode::TBarcodeSymbology symbology,
                      const QString& value, double x, double y) {
    TBarcodeGraph* code = AddBarcode(project, symbology, {20, 10, 40, 20}, "Code", "Item");
    // The value is set before `Width()` and `Height()` are read. The bounds are then set again at
    // (x, y) with that size, replacing the provisional 40 x 20 mm box.
    code->SetDataValue(value);
    code->SetGraphBounds(true, x, y, code->Width(), code->Height(), 0);
    return code;
}

// Saves the project with its own table replaced by `csv` (first line = columns).
QString SaveProject(app::TLabelProject& project, const QString& folder, const QString& name) {
    // The file gets the `.kzt7` extension, the same one `EveryExampleIsClean` looks for among the
    // examples.
    const QString path = QDir(folder).filePath(name + QStringLiteral(".kzt7"));
    project.SaveProjectToFile(path);
    return path;
}

// Writes raw bytes, so multi-byte UTF-8 sequences in the CSV reach the binary unchanged. The
// checks use EXPECT rather than ASSERT, so a failed write is recorded and the path is still
// returned.
QString WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write(bytes), bytes.size());
    return path;
}

struct Case {
    const char* what;
    std::function<void(app::TLabelProject&)> build;
    QByteArray csv;
    QStringList expected; // texts the report must hold
    // Extra arguments appended to both the `check` and the `export` command lines.
    QStringList options = {};
    // Only `check --dpi` knows a printer's dot: export of pictures does not take theirs as one.
    bool exportFinds = true;
};

// Joins standard output and standard error so that a failed expectation prints everything the
// binary said.
std::string Show(const ProcessResult& r) {
    return (r.out + r.err).toStdString();
}

// Barcode values and placements the check must report; each was printed wrong, or drawn
// unreadable, while the run said it succeeded.
const Case kFindings[] = {
    {"EAN-13 with a wrong check digit",
     [](app::TLabelProject& p) {
         // The first CSV line names the column, so records are counted from the line after it:
         // `...931` is record 1 and `...932`, whose last digit differs, is record 2.
         AddBarcode(p, barcode::bsEan13, {20, 10, 50, 25}, "EAN", "PriceCode");
     },
     "EAN\n4006381333931\n4006381333932\n",
     {"record 2, element PriceCode, value \"4006381333932\""}},
    {"EAN-13 of two digits",
     [](app::TLabelProject& p) {
         // Two digits are far from the length an EAN-13 needs, so the value itself is reported.
         AddBarcode(p, barcode::bsEan13, {20, 10, 50, 25}, "EAN", "PriceCode");
     },
     "EAN\n12\n",
     {"record 1, element PriceCode, value \"12\""}},
    {"SSCC-18 of 20 digits",
     [](app::TLabelProject& p) {
         // In the clean-run test, 19 digits give a scannable SSCC-18, and the symbol adds the
         // check digit. These 20 digits are one more than that.
         AddBarcode(p, barcode::bsSscc18, {5, 10, 90, 25}, "SSCC", "Pallet");
     },
     "SSCC\n00106141411234567897\n",
     {"record 1, element Pallet, value \"00106141411234567897\""}},
    {"GS1-128 with a character outside the GS1 set",
     [](app::TLabelProject& p) {
         // The bound column's name contains a space, so the data are bound by the whole header
         // text.
         AddBarcode(p, barcode::bsGS1128, {15, 10, 70, 25}, "Ship to", "Route");
     },
     "Ship to\n(420)Caf\xc3\xa9\n",
     {"record 1, element Route"}},
    {"a bound column the data lack",
     [](app::TLabelProject& p) {
         // The data have only the column "Other". The report is expected to name every label
         // rather than a record number, to say the column is missing, and to quote the column the
         // data do have.
         AddBarcode(p, barcode::bsCode128, {20, 10, 60, 25}, "Code", "Item");
     },
     "Other\nABC\n",
     {"every label, element Item, value \"Code\"", "does not have", "\"Other\""}},
    {"a picture file that does not exist",
     [](app::TLabelProject& p) {
         // A picture bound to the "Picture" column, whose only record gives an absolute path to a
         // file that is not there.
         auto* image = new TImageGraph();
         p.Document().AddGraph(image);
         image->SetName(QStringLiteral("Photo"));
         image->SetGraphBounds(true, 5, 5, 20, 20, 0);
         image->SetDataType(dtDataTable);
         image->SetDataExpression(QStringLiteral("Picture"));
     },
     "Picture\n/nonexistent/photo-1.png\n",
     {"record 1, element Photo, value \"/nonexistent/photo-1.png\"", "does not exist"}},
    {"a symbol crossing the label edge",
     [](app::TLabelProject& p) { Placed(p, barcode::bsCode128, "ABC123", -5, 10); },
     "Code\nABC123\n",
     {"record 1, element Item", "crosses the label edge"}},
    {"the label edge inside the quiet zone",
     [](app::TLabelProject& p) { Placed(p, barcode::bsCode39, "ABC123", 1, 10); },
     "Code\nABC123\n",
     {"record 1, element Item", "label edge lies inside the symbol's quiet zone"}},
    {"a frame a millimetre from a Code 39",
     [](app::TLabelProject& p) {
         // Places the symbol at its natural size, with its top-left at (20, 10) mm.
         TBarcodeGraph* code = Placed(p, barcode::bsCode39, "ABC123", 20, 10);
         auto* frame = new TRectangle();
         p.Document().AddGraph(frame);
         frame->SetName(QStringLiteral("Frame"));
         // A transparent fill leaves only the 0.4 mm border. That border is drawn 1 mm outside the
         // symbol on every side.
         frame->Fill().Alpha = 0;
         frame->Border().Width = 0.4;
         // Ten modules of quiet zone are more than 2 mm at any bar width that prints.
         frame->SetGraphBounds(true, code->Left() - 1, code->Top() - 1, code->Width() + 2,
                               code->Height() + 2, 0);
     },
     "Code\nABC123\n",
     {"record 1, element Item", "the element Frame lies inside the symbol's quiet zone"}},
    {"a white box over the bars",
     [](app::TLabelProject& p) {
         // Places a Code 128 at its natural size at (20, 10) mm. The box below is put inside its
         // area.
         TBarcodeGraph* code = Placed(p, barcode::bsCode128, "ABC123", 20, 10);
         auto* box = new TRectangle();
         p.Document().AddGraph(box);
         box->SetName(QStringLiteral("Box"));
         // With the border transparent, only the fill is drawn: a 4 x 4 mm patch 5 mm from the
         // symbol's left edge and 2 mm below its top.
         box->Border().Alpha = 0;
         box->SetGraphBounds(true, code->Left() + 5, code->Top() + 2, 4, 4, 0);
     },
     "Code\nABC123\n",
     {"record 1, element Item", "the element Box is drawn over the symbol"}},
    {"a module thinner than the printer's dot",
     [](app::TLabelProject& p) {
         // At `--dpi 20` one printer dot is 25.4 / 20 = 1.27 mm. A QR code has at least 21 modules
         // across, so an 8 mm symbol gives modules of at most 8 / 21, about 0.38 mm, which is
         // below one dot.
         AddBarcode(p, barcode::bsQRCode, {40, 15, 8, 8}, "Code", "Item");
     },
     "Code\nhttps://example.com/a/fairly/long/address/for/a/small/symbol\n",
     {"record 1, element Item", "thinner than one dot of the printer"},
     {"--dpi", "20"},
     false},
};

// Each case gets its own temporary folder and a fresh project, so one case's elements, data or
// output never reach the next. The same saved project and CSV are first given to `check` and then
// to `export`, with the case's extra options passed to both.
TEST(CheckCommand, FindsEachProblemAndExportOutputsNothing) {
    for (const Case& c : kFindings) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        // Setting the KEEPDIR environment variable keeps the folder after the run, so the saved
        // project, the CSV and any output can be inspected.
        dir.setAutoRemove(!qEnvironmentVariableIsSet("KEEPDIR"));
        app::TLabelProject project;
        NewLabel(project);
        c.build(project);
        const QString file = SaveProject(project, dir.path(), QStringLiteral("label"));
        const QString csv = WriteFile(dir.filePath(QStringLiteral("data.csv")), c.csv);

        const ProcessResult check =
            RunStrellis(QStringList{"check", file, "--data", csv} + c.options);
        // Findings are expected to end `check` with exit status 3 and to be reported on standard
        // error, which is where each expected text is looked for.
        EXPECT_EQ(check.status, 3) << Show(check);
        for (const QString& text : c.expected)
            EXPECT_TRUE(check.err.contains(text)) << text.toStdString() << "\n" << Show(check);

        // Export refuses to write labels that would be wrong (missing columns stop it even
        // earlier, as a refused input).
        const QString out = dir.filePath(QStringLiteral("out"));
        const ProcessResult strict = RunStrellis(
            QStringList{"export", file, "-o", out, "--format", "png", "--data", csv} + c.options);
        // Status and files are compared with `exportFinds` in both directions. So a case that
        // expects export to refuse fails if export writes anything, and a `--dpi` case fails if
        // export refuses. An output folder that was never created lists no files, which counts as
        // nothing written.
        EXPECT_EQ(strict.status != 0, c.exportFinds) << Show(strict);
        EXPECT_EQ(QDir(out).entryList(QDir::Files).isEmpty(), c.exportFinds) << Show(strict);
    }
}

// Three records: the first and third carry valid EAN-13 values, while the second has a wrong check
// digit. Export therefore finds exactly one problem.
TEST(CheckCommand, KeepGoingOutputsTheLabelsAndStillFails) {
    QTemporaryDir dir;
    app::TLabelProject project;
    NewLabel(project);
    AddBarcode(project, barcode::bsEan13, {20, 10, 50, 25}, "EAN", "PriceCode");
    const QString file = SaveProject(project, dir.path(), QStringLiteral("label"));
    const QString csv = WriteFile(dir.filePath(QStringLiteral("data.csv")),
                                  "EAN\n4006381333931\n4006381333932\n5901234123457\n");
    const QString out = dir.filePath(QStringLiteral("out"));
    const QStringList args{"export", file, "-o", out, "--format", "png", "--data", csv};

    const ProcessResult strict = RunStrellis(args);
    EXPECT_EQ(strict.status, 3) << Show(strict);
    EXPECT_TRUE(strict.err.contains("1 problem found, nothing was output")) << Show(strict);
    // Passes if the output folder was never made, or was made but holds no files.
    EXPECT_FALSE(QDir(out).exists() && !QDir(out).entryList(QDir::Files).isEmpty());

    const ProcessResult lenient = RunStrellis(args + QStringList{"--keep-going"});
    // `--keep-going` still ends with status 3. It writes one file per record, the wrong one
    // included: three labels at one label per page give three files.
    EXPECT_EQ(lenient.status, 3) << Show(lenient);
    EXPECT_TRUE(lenient.err.contains("record 2")) << Show(lenient);
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 3) << Show(lenient);

    // print checks the same way before the job starts.
    const QString pdf = dir.filePath(QStringLiteral("p.pdf"));
    // Printing to a file must stop before any PDF is created when a record would be wrong.
    const ProcessResult print = RunStrellis({"print", file, "--to-file", pdf, "--data", csv});
    EXPECT_EQ(print.status, 3) << Show(print);
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST(CheckCommand, EveryExampleIsClean) {
    // The examples folder is found through `STRELLIS_SOURCE_DIR`. The ASSERT on a count of at
    // least 4 stops the loop from passing when the pattern matches nothing.
    const QDir examples(QStringLiteral(STRELLIS_SOURCE_DIR "/examples"));
    const QStringList projects = examples.entryList({QStringLiteral("*.kzt7")}, QDir::Files);
    ASSERT_GE(projects.size(), 4);
    for (const QString& name : projects) {
        // Each project is checked without `--data`. It must end with status 0 and print "no
        // problems found" on standard output.
        const ProcessResult r = RunStrellis({"check", examples.filePath(name)});
        EXPECT_EQ(r.status, 0) << name.toStdString() << "\n" << Show(r);
        EXPECT_TRUE(r.out.contains("no problems found")) << Show(r);
    }
}

TEST(CheckCommand, WhatACleanRunWritesDecodesToTheRecords) {
    // `format` selects the symbology the decoder reads. An empty `decoded` switches the comparison
    // to a substring search. SSCC-18 and GS1-128 both decode as Code128. The GS1-128 case expects
    // the parentheses gone, so "(01)09501101530003(17)261231" reads back as
    // "010950110153000317261231".
    struct Symbol {
        barcode::TBarcodeSymbology symbology;
        QRectF box;
        const char* format; // zxing-cpp's name
        QByteArray value;
        std::string decoded;
    } symbols[] = {
        {barcode::bsEan13, {20, 10, 60, 30}, "EAN13", "4006381333931", "4006381333931"},
        {barcode::bsSscc18, {8, 10, 84, 30}, "Code128", "0010614141123456789", ""},
        {barcode::bsGS1128,
         {8, 10, 84, 30},
         "Code128",
         "(01)09501101530003(17)261231",
         "010950110153000317261231"},
        {barcode::bsQRCode,
         {35, 10, 30, 30},
         "QRCode",
         "Caf\xc3\xa9 Cr\xc3\xa8me",
         "Caf\xc3\xa9 Cr\xc3\xa8me"},
    };
    for (const Symbol& s : symbols) {
        SCOPED_TRACE(s.value.constData());
        QTemporaryDir dir;
        app::TLabelProject project;
        NewLabel(project);
        // Each symbol gets a fresh project with one barcode, named "Code" and bound to the "Value"
        // column, and a one-record CSV.
        AddBarcode(project, s.symbology, s.box, "Value", "Code");
        const QString file = SaveProject(project, dir.path(), QStringLiteral("label"));
        const QString csv =
            WriteFile(dir.filePath(QStringLiteral("data.csv")), "Value\n" + s.value + "\n");
        const QString out = dir.filePath(QStringLiteral("out"));
        // Export at 300 dpi writes a PNG per label. With one record and one label per page, that
        // is `Label1.png`.
        const ProcessResult r = RunStrellis(
            {"export", file, "-o", out, "--format", "png", "--dpi", "300", "--data", csv});
        ASSERT_EQ(r.status, 0) << Show(r);
        const QImage label(QDir(out).filePath(QStringLiteral("Label1.png")));
        ASSERT_FALSE(label.isNull());
        // The decoder must find a symbol of the stated format in the exported image before its
        // text is compared.
        const strellis::testing::Decoded d = strellis::testing::DecodeImage(label, s.format);
        ASSERT_TRUE(d.ok) << s.format;
        if (!s.decoded.empty())
            EXPECT_EQ(d.text, s.decoded);
        else // SSCC-18: the check digit is added after the application identifier "00"
            EXPECT_NE(d.text.find("00106141411234567897"), std::string::npos) << d.text;
    }
}

} // namespace
