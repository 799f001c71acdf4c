// The label stock catalogue: the generated resource, loading sheets into page options, and the
// user's custom template file.

#include "catalogue/label_catalogue.h"
#include "layout/page_options.h"
#include "layout/printers.h"
#include "support/process_run.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace strellis;

namespace {

// A print system with one printer (or none) and a fixed paper list.
class FakePrinters : public TPrinterBackend {
public:
    explicit FakePrinters(bool withPrinter) : FWithPrinter(withPrinter) {}
    QList<TPrinterDevice> Printers() override {
        if (!FWithPrinter)
            return {};
        return {{QStringLiteral("Office"), QStringLiteral("Fake"), QStringLiteral("fake:/")}};
    }
    QString DefaultPrinterName() override { return FWithPrinter ? QStringLiteral("Office") : ""; }
    bool DefaultDeviceMode(const QString&, TDeviceMode& mode) override {
        mode = {};
        return FWithPrinter;
    }
    bool Papers(const QString&, TPaperList& papers) override {
        papers = {{false, 9, QStringLiteral("A4 (driver)"), poPortrait, 297, 210},
                  {false, 1, QStringLiteral("Letter (driver)"), poPortrait, 279.4, 215.9}};
        return true;
    }
    int Resolution(const QString&) override { return 300; }
    void SubmitPdf(const QString&, const QString&, const QString&, const TDeviceMode&) override {}

private:
    bool FWithPrinter;
};

// Page options in a unit, loaded from one catalogue sheet, with no printer installed.
void Load(TPageOptions& options, const QString& category, const QString& name,
          TUnitType unit = Inch) {
    FakePrinters backend(false);
    TAdvPrinter printer(&backend);
    options.ChangeUnit(options.UnitType(), unit);
    LoadTemplate(options, category, name, printer);
}

class CustomTemplates : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        FFile = FDir.filePath(QStringLiteral("Templates/Custom.tmplt"));
        SetCustomTemplateFile(FFile);
    }
    void TearDown() override { SetCustomTemplateFile(QString()); }

    QTemporaryDir FDir;
    QString FFile;
};

} // namespace

TEST(LabelCatalogue, GeneratedResourceMatchesTheGenerator) {
    const QString source = QStringLiteral("/usr/share/libglabels-3.0/templates");
    if (!QDir(source).exists())
        GTEST_SKIP() << "glabels-data is not installed";
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("templates.ini"));
    const auto run = strellis::testing::RunProgram(
        QStringLiteral("python3"),
        {QStringLiteral(STRELLIS_SOURCE_DIR "/scripts/make-label-catalogue.py"), source, out});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("sheets left out"))) << run.out.toStdString();

    QFile generated(out);
    QFile bundled(QStringLiteral(":/catalogue/templates.ini"));
    ASSERT_TRUE(generated.open(QIODevice::ReadOnly));
    ASSERT_TRUE(bundled.open(QIODevice::ReadOnly));
    EXPECT_TRUE(generated.readAll() == bundled.readAll())
        << "resources/catalogue/templates.ini is not what the generator writes now";
}

TEST(LabelCatalogue, BuiltInListsMakersWithOtherLast) {
    const TTemplateCatalogue& catalogue = TTemplateCatalogue::BuiltIn();
    const QStringList makers = catalogue.Categories();
    ASSERT_GT(makers.size(), 30);
    EXPECT_EQ(makers.first(), QStringLiteral("Avery"));
    EXPECT_EQ(makers.last(), QStringLiteral("Other"));
    for (const char* maker : {"Herma", "Zweckform", "Hisago", "Online Labels", "Dymo"})
        EXPECT_TRUE(makers.contains(maker)) << maker;
    for (const TTemplateSection& section : catalogue.Sections())
        EXPECT_FALSE(section.Entries.isEmpty()) << section.Name.toStdString();
    EXPECT_GT(catalogue.Count(), 1500);

    QStringList categories;
    ListTemplateCategories(categories);
    EXPECT_EQ(categories.first(), CustomCategory());
    EXPECT_EQ(categories.mid(1), makers);

    QStringList names{QStringLiteral("stale")};
    ListTemplates(QStringLiteral("Avery"), names);
    EXPECT_EQ(names, catalogue.Names(QStringLiteral("Avery")));
    EXPECT_TRUE(names.contains(QStringLiteral("5160 - Address Labels")));
    ListTemplates(QStringLiteral("  "), names); // blank category: list untouched
    EXPECT_EQ(names, catalogue.Names(QStringLiteral("Avery")));
}

TEST(LabelCatalogue, EveryLineLoadsAndItsLabelsFitOnThePaper) {
    FakePrinters backend(false);
    TAdvPrinter printer(&backend);
    constexpr double slack = 1e-6;
    int checked = 0;
    for (const TTemplateSection& section : TTemplateCatalogue::BuiltIn().Sections()) {
        for (const TTemplateEntry& entry : section.Entries) {
            const std::string where = (section.Name + " / " + entry.Name).toStdString();
            TPageOptions o;
            ASSERT_NO_THROW(ApplyTemplateLine(o, section.Name, entry.Name, entry.Line, printer))
                << where;
            ASSERT_EQ(entry.Line.split(',').size(), kTemplateFieldCount) << where;
            EXPECT_GT(o.LabelWidth(), 0) << where;
            EXPECT_GT(o.LabelHeight(), 0) << where;
            EXPECT_GE(o.HorizGap(), -slack) << where;
            EXPECT_GE(o.VertGap(), -slack) << where;
            for (double m : {o.MarginLeft(), o.MarginTop(), o.MarginRight(), o.MarginBottom()})
                EXPECT_GE(m, 0) << where;
            const QPointF last = o.GetLabelPosByIndex(o.Rows() * o.Cols() - 1);
            const QPointF first = o.GetLabelPosByIndex(0);
            EXPECT_GE(first.x(), -slack) << where;
            EXPECT_GE(first.y(), -slack) << where;
            EXPECT_LE(last.x() + o.LabelWidth(), o.PaperWidth() - o.MarginRight() + 1e-4) << where;
            EXPECT_LE(last.y() + o.LabelHeight(), o.PaperHeight() - o.MarginBottom() + 1e-4)
                << where;
            // The sheet's own layout is among the layouts its labels allow, in any unit.
            for (TUnitType unit : {Inch, Millimeter, Centimeter}) {
                o.ChangeUnit(o.UnitType(), unit);
                EXPECT_GE(o.MaxCols(), o.Cols()) << where << " unit " << unit;
                EXPECT_GE(o.MaxRows(), o.Rows()) << where << " unit " << unit;
            }
            ++checked;
        }
    }
    EXPECT_EQ(checked, TTemplateCatalogue::BuiltIn().Count());
}

TEST(LabelCatalogue, WellKnownSheetsHaveThePublishedGeometry) {
    struct Sheet {
        const char* maker;
        const char* name;
        TUnitType unit;
        double labelW, labelH, paperW, paperH;
        int rows, cols;
        TLabelShape shape;
        const char* paperName;
    };
    const Sheet sheets[] = {
        // US Letter, 3 x 10 address labels of 2.625 x 1 in.
        {"Avery", "5160 - Address Labels", Inch, 2.625, 1, 8.5, 11, 10, 3, lsRoundRect, "Letter"},
        // A4, 3 x 7 labels of 63.5 x 38.1 mm.
        {"Herma", "4677 - Rectangular labels", Millimeter, 63.5, 38.1, 210, 297, 7, 3, lsRectangle,
         "A4"},
        // Letter, two CD labels of 117.5 mm.
        {"Avery", "5692-Disc - CD/DVD Labels (Disc Labels)", Inch, 4.625, 4.625, 8.5, 11, 2, 1,
         lsDisc, "Letter"},
    };
    for (const Sheet& s : sheets) {
        SCOPED_TRACE(s.name);
        TPageOptions o;
        Load(o, s.maker, s.name, s.unit);
        EXPECT_EQ(o.TemplateCategory(), QString(s.maker));
        EXPECT_EQ(o.TemplateName(), QString(s.name));
        EXPECT_EQ(o.LabelShape(), s.shape);
        EXPECT_NEAR(o.LabelWidth(), s.labelW, 1e-3);
        EXPECT_NEAR(o.LabelHeight(), s.labelH, 1e-3);
        EXPECT_NEAR(o.PaperWidth(), s.paperW, 1e-3);
        EXPECT_NEAR(o.PaperHeight(), s.paperH, 1e-3);
        EXPECT_EQ(o.Rows(), s.rows);
        EXPECT_EQ(o.Cols(), s.cols);
        EXPECT_EQ(o.Orientation(), poPortrait);
        EXPECT_TRUE(o.PaperName().startsWith(s.paperName)) << o.PaperName().toStdString();
        // Gaps spread the labels evenly between the margins.
        EXPECT_NEAR(o.HorizGap(), o.MaxHorizGap(), 1e-9);
        EXPECT_NEAR(o.VertGap(), o.MaxVertGap(), 1e-9);
    }
    TPageOptions disc;
    Load(disc, "Avery", "5692-Disc - CD/DVD Labels (Disc Labels)");
    EXPECT_NEAR(disc.LabelHoleDiameter(), 1.625, 1e-6);
}

TEST(LabelCatalogue, LandscapeSheetKeepsItsSizesAndPrinterPaperIsFoundBySize) {
    // A landscape Letter sheet of four postcards, loaded into portrait options.
    const QString postcard =
        QStringLiteral("1,5.5,4.25,0.3,2,0,0,0,1,11,8.5,1,0,0,0,0,2,0,2,0,-1,2,2,0");
    FakePrinters backend(true);
    TAdvPrinter printer(&backend);
    TPageOptions o;
    ASSERT_EQ(o.Orientation(), poPortrait);
    ApplyTemplateLine(o, QStringLiteral("Cards"), QStringLiteral("Postcard"), postcard, printer);
    EXPECT_EQ(o.Orientation(), poLandscape);
    EXPECT_DOUBLE_EQ(o.PaperWidth(), 11);
    EXPECT_DOUBLE_EQ(o.PaperHeight(), 8.5);
    EXPECT_DOUBLE_EQ(o.LabelWidth(), 5.5);
    EXPECT_DOUBLE_EQ(o.LabelHeight(), 4.25);
    EXPECT_EQ(o.Rows(), 2);
    EXPECT_EQ(o.Cols(), 2);
    EXPECT_TRUE(o.AutoCalcLayout());
    EXPECT_NEAR(o.LabelCornerRadius(), 0.24, 1e-12);
    // The printer lists Letter in portrait: found in either orientation.
    EXPECT_EQ(o.PaperName(), QStringLiteral("Letter (driver)"));
    EXPECT_EQ(o.PaperType(), 1);

    // A size the printer does not list is printed at its own size, not as the driver's A4.
    TPageOptions odd;
    ApplyTemplateLine(odd, QStringLiteral("Rolls"), QStringLiteral("Tag"),
                      QStringLiteral("0,2,1,0,0,0,0,0,256,2.5,1.5,1,0.25,0.25,0.25,0.25,0,0,0,0,"
                                     "0,1,1,0"),
                      printer);
    EXPECT_EQ(odd.PaperType(), kPaperUser);
    EXPECT_NEAR(odd.GetPaperWidthInMM(), 63.5, 1e-3);
}

TEST(LabelCatalogue, MalformedLinesRaiseAfterApplyingTheLeadingFields) {
    FakePrinters backend(false);
    TAdvPrinter printer(&backend);
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"0,2,1,0,0,0,0,0,1,8.5,11,0", "fields"},
        {"0,2,1,0,0,0,0,0,1,8.5,11,0,0.5,x,0.5,0.5,0,0,0,0,0,5,2,0", "not a number"},
        {"0,2,1,0,0,0,0,0,1,8.5,11,0,0.5,0.5,0.5,0.5,0,0,0,0,0,5,2,9", "whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TPageOptions o;
        try {
            ApplyTemplateLine(o, "Mine", "Broken", c.line, printer);
            ADD_FAILURE() << "no error";
        } catch (const TTemplateError& e) {
            EXPECT_TRUE(e.text.contains(c.message)) << e.text.toStdString();
        }
        EXPECT_EQ(o.TemplateName(), QStringLiteral("Broken"));
        EXPECT_EQ(o.LabelShape(), lsRectangle);
        EXPECT_DOUBLE_EQ(o.PaperWidth(), 8.5);
    }
}

TEST_F(CustomTemplates, SavedListedLoadedAndDeleted) {
    QStringList names{QStringLiteral("stale")};
    ListTemplates(CustomCategory(), names);
    EXPECT_TRUE(names.isEmpty()) << "no file: nothing listed";
    EXPECT_FALSE(CustomTemplateExists(QStringLiteral("Shelf")));

    TPageOptions shelf;
    shelf.ChangeUnit(Inch, Millimeter);
    shelf.SetLabelShape(lsRoundRect);
    shelf.SetLabelCornerRadius(0.24);
    shelf.SetPaperWidth(210);
    shelf.SetPaperHeight(297);
    shelf.SetMarginLeft(10);
    shelf.SetMarginRight(10);
    shelf.SetMarginTop(12);
    shelf.SetMarginBottom(12);
    shelf.SetRows(8);
    shelf.SetCols(2);
    shelf.SetLabelWidth(shelf.MaxLabWidth());
    shelf.SetLabelHeight(30);
    shelf.SetOutputOrder(ooVLT);
    SaveCustomTemplate(QStringLiteral("Shelf"), &shelf);
    SaveCustomTemplate(QStringLiteral("Bin"), &shelf);
    SaveCustomTemplate(QStringLiteral("custom"), &shelf);   // reserved: ignored
    SaveCustomTemplate(QStringLiteral("a=b"), &shelf);      // unusable as a key: ignored
    SaveCustomTemplate(QStringLiteral("Nothing"), nullptr); // no options: ignored

    ListTemplates(CustomCategory(), names);
    EXPECT_EQ(names, (QStringList{"Custom", "Shelf", "Bin"}));
    EXPECT_TRUE(CustomTemplateExists(QStringLiteral("shelf")));
    // The corner fraction is written back as the catalogue's corner value.
    QFile file(FFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Custom]\r\nShelf=1,"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(",0.3,0,"))) << text.toStdString();

    // Loaded into inch options: the same sheet, converted.
    TPageOptions loaded;
    Load(loaded, CustomCategory(), QStringLiteral("Shelf"));
    EXPECT_EQ(loaded.TemplateCategory(), CustomCategory());
    EXPECT_NEAR(loaded.PaperWidth() * 25.4, 210, 1e-9);
    EXPECT_NEAR(loaded.LabelWidth() * 25.4, shelf.LabelWidth(), 1e-9);
    EXPECT_NEAR(loaded.LabelHeight() * 25.4, 30, 1e-9);
    EXPECT_NEAR(loaded.MarginTop() * 25.4, 12, 1e-9);
    EXPECT_NEAR(loaded.LabelCornerRadius(), 0.24, 1e-12);
    EXPECT_EQ(loaded.Rows(), 8);
    EXPECT_EQ(loaded.Cols(), 2);
    EXPECT_EQ(loaded.OutputOrder(), ooVLT);

    // The pseudo-entry is never loaded.
    TPageOptions untouched;
    untouched.SetTemplateName(QStringLiteral("before"));
    Load(untouched, CustomCategory(), QStringLiteral(" CUSTOM "));
    EXPECT_EQ(untouched.TemplateName(), QStringLiteral("before"));

    DeleteCustomTemplate(QStringLiteral("Custom")); // reserved: nothing happens
    DeleteCustomTemplate(QStringLiteral("SHELF"));
    ListTemplates(CustomCategory(), names);
    EXPECT_EQ(names, (QStringList{"Custom", "Bin"}));
    EXPECT_FALSE(CustomTemplateExists(QStringLiteral("Shelf")));
}

TEST_F(CustomTemplates, UnwritableFolderRaisesAndLeavesNothingBehind) {
    // A file where the folder should be.
    QFile blocker(FDir.filePath(QStringLiteral("Templates")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TPageOptions o;
    EXPECT_THROW(SaveCustomTemplate(QStringLiteral("Shelf"), &o), TTemplateError);
    EXPECT_FALSE(CustomTemplateExists(QStringLiteral("Shelf")));
    EXPECT_NO_THROW(DeleteCustomTemplate(QStringLiteral("Shelf")));
}

TEST(LabelCatalogue, SearchFindsNamesAndMakers) {
    const TTemplateCatalogue catalogue = TTemplateCatalogue::FromText(QStringLiteral(
        "; comment\r\n[Acme]\r\nA1 Address=1\r\nB2 Disc=2\r\nA1 address=3\r\n\r\n[Beta]\r\n"
        "Address big=4\r\n"));
    EXPECT_EQ(catalogue.Count(), 4);
    EXPECT_EQ(catalogue.Line(QStringLiteral("acme"), QStringLiteral("a1 ADDRESS")),
              QStringLiteral("1")); // repeated names: the first wins
    const auto hits = catalogue.Find(QStringLiteral("address"));
    ASSERT_EQ(hits.size(), 3);
    EXPECT_EQ(hits[2].Category, QStringLiteral("Beta"));
    EXPECT_EQ(catalogue.Find(QStringLiteral("beta")).size(), 1);
    EXPECT_GT(TTemplateCatalogue::BuiltIn().Find(QStringLiteral("5160")).size(), 0);
}
