// A label on roll stock kept in a project and printed: the page is the row of labels across
// the roll, one page per row, as the project file brings it back.
#include "app/project/label_project.h"
#include "catalogue/label_catalogue.h"
#include "layout/page_options.h"
#include "model/document.h"
#include "support/fake_printers.h"
#include "support/pdf_info.h"
#include "support/process_run.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace strellis;

namespace {

using strellis::testing::ProcessResult;
using strellis::testing::ReadPdfInfo;
using strellis::testing::RunStrellis;

constexpr double kPtPerMm = 72 / 25.4;

TEST(RollStockProject, RollPagesSurviveTheProjectFileAndPrintOneRowAPage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* category;
        const char* name;
        int labels;
        double pageW, pageH; // mm
        int pages;
    } cases[] = {
        {"Thermal rolls", "50 x 25 mm, 2 across", 3, 103, 25, 2},
        {"Thermal rolls", "100 x 50 mm", 2, 100, 50, 2}, // wider than long, not turned
        {"Thermal rolls", "4 x 6 in shipping label", 1, 101.6, 152.4, 1},
        {"Continuous rolls", "62 mm wide", 4, 62, 100, 4},
    };
    strellis::testing::TFakePrinters none;
    TAdvPrinter noPrinter(&none);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QStringLiteral("%1.kzt7").arg(c.labels * 1000 + c.pageW));
        {
            app::TLabelProject project;
            project.New();
            TPageOptions& page = *project.Document().PageOptions();
            LoadTemplate(page, QString::fromLatin1(c.category), QString::fromLatin1(c.name),
                         noPrinter);
            project.SaveProjectToFile(file);
        }
        app::TLabelProject reopened;
        reopened.OpenProjectFile(file);
        const TPageOptions& page = *reopened.Document().PageOptions();
        EXPECT_TRUE(page.IsPaperRoll());
        EXPECT_EQ(page.Rows(), 1);
        for (double m :
             {page.MarginLeft(), page.MarginTop(), page.MarginRight(), page.MarginBottom()})
            EXPECT_NEAR(m, 0, 1e-9);
        EXPECT_NEAR(page.GetPaperWidthInMM(), c.pageW, 1e-3);
        EXPECT_NEAR(page.GetPaperHeightInMM(), c.pageH, 1e-3);

        const QString pdf = dir.filePath(QStringLiteral("%1.pdf").arg(c.labels * 1000 + c.pageW));
        const ProcessResult r =
            RunStrellis({"print", file, "--to-file", pdf, "--quantity", QString::number(c.labels)});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        const auto info = ReadPdfInfo(pdf);
        EXPECT_EQ(info.Pages, c.pages);
        EXPECT_NEAR(info.WidthPt, c.pageW * kPtPerMm, 0.5);
        EXPECT_NEAR(info.HeightPt, c.pageH * kPtPerMm, 0.5);
    }
}

} // namespace
