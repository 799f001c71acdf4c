// Roll and continuous stock in the label setup dialog: chosen from the catalogue, the page is
// the row of labels, and it follows the label when the label's size is typed in.
#include "app/language/language.h"
#include "catalogue/label_catalogue.h"
#include "design/dialogs/stock/label_setup_run.h"
#include "layout/page_options.h"
#include "layout/printers.h"
#include "model/document.h"
#include "support/fake_printers.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace strellis::design {
namespace {

// Finds a descendant of the window by object name. A missing widget is recorded as a non-fatal
// failure carrying the name, and the null pointer is still returned to the caller.
template <typename T> T* Child(QWidget* window, const char* name) {
    T* child = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// RunLabelSetup runs the dialog in its own event loop and does not return until it closes, so the
// driving code is queued on a zero-delay timer that fires once that loop is running. It then acts
// on whatever widget is the active modal one; a failed ASSERT there only leaves the lambda.
void WhenShown(std::function<void(QWidget*)> drive) {
    QTimer::singleShot(0, [drive] {
        QWidget* window = QApplication::activeModalWidget();
        ASSERT_NE(window, nullptr);
        drive(window);
    });
}

// The category is chosen first and the list is searched afterwards, so the item is looked for
// among the entries shown for that category. The item is scrolled into view before the click
// because its visual rect is only a usable click point while it lies inside the viewport.
void ChooseStock(QWidget* window, const QString& category, const QString& name) {
    auto* combo = Child<QComboBox>(window, "CBox_TmpltCat");
    const int index = combo->findText(category);
    ASSERT_GE(index, 0) << category.toStdString();
    combo->setCurrentIndex(index);
    auto* list = Child<QListWidget>(window, "Lst_Tmplt");
    const auto items = list->findItems(name, Qt::MatchExactly);
    ASSERT_FALSE(items.isEmpty()) << name.toStdString();
    list->scrollToItem(items.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(items.first()).center());
}

class RollStockSetup : public ::testing::Test {
protected:
    // Points the custom template file at a path inside the temporary directory for the length of
    // each test; TearDown resets it to an empty path.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        SetCustomTemplateFile(dir.filePath(QStringLiteral("Custom.tmplt")));
    }
    void TearDown() override { SetCustomTemplateFile(QString()); }

    QTemporaryDir dir;
    // Declared before the printer, so it is already constructed when the printer receives its
    // address.
    strellis::testing::TFakePrinters backend;
    TAdvPrinter printer{&backend};
    TLanguage language;
};

TEST_F(RollStockSetup, ThePageFollowsTheLabelTypedIn) {
    struct Case {
        const char* category;
        const char* name;
        double widthFactor, heightFactor; // applied to the label's size in the dialog
    } cases[] = {
        {"Continuous rolls", "57 mm wide", 1, 1.5},        // a longer cut
        {"Thermal rolls", "50 x 25 mm, 2 across", 1.2, 1}, // wider labels, the gap kept
        {"Thermal rolls", "4 x 6 in shipping label", 0.5, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh document for each case, so page options chosen in one case cannot carry into the
        // next.
        TDocument document;
        TPageOptions& options = *document.PageOptions();
        WhenShown([&](QWidget* window) {
            ChooseStock(window, QString::fromLatin1(c.category), QString::fromLatin1(c.name));
            auto* width = Child<QDoubleSpinBox>(window, "SpEdt_LabelWidth");
            auto* height = Child<QDoubleSpinBox>(window, "SpEdt_LabelHeight");
            width->setValue(width->value() * c.widthFactor);
            height->setValue(height->value() * c.heightFactor);
            QTest::mouseClick(Child<QPushButton>(window, "Btn_OK"), Qt::LeftButton);
        });
        // Must come after WhenShown: the queued driver only runs once this call is inside the
        // dialog's loop.
        ASSERT_TRUE(RunLabelSetup(nullptr, language, document, {}, &printer));
        // The catalogue's own stock, for the sizes asked for.
        TPageOptions stock;
        // Brings the reference stock into the document's unit, so the catalogue sizes compare
        // directly with the dialog's result.
        stock.ChangeUnit(stock.UnitType(), options.UnitType());
        LoadTemplate(stock, QString::fromLatin1(c.category), QString::fromLatin1(c.name), printer);
        const double gap = stock.HorizGap();
        const double wantW = stock.LabelWidth() * c.widthFactor;
        const double wantH = stock.LabelHeight() * c.heightFactor;
        // For a 60 x 25 label the allowance is 0.01 × 60 = 0.6, which covers rounding the typed
        // size to two decimals.
        const double slack = 0.01 * std::max(wantW, wantH); // the dialog shows two decimals
        EXPECT_TRUE(options.IsPaperRoll());
        EXPECT_TRUE(IsRollPage(options));
        EXPECT_NEAR(options.LabelWidth(), wantW, slack);
        EXPECT_NEAR(options.LabelHeight(), wantH, slack);
        EXPECT_NEAR(options.HorizGap(), gap, 1e-6);
        // The page spans every column plus the gaps between them. With 2 labels across, each 60
        // wide, and a gap of 3, that is 2 × 60 + 1 × 3 = 123.
        EXPECT_NEAR(options.PaperWidth(),
                    options.Cols() * options.LabelWidth() + (options.Cols() - 1) * gap, 1e-6);
        // The page is a single row of labels, exactly as tall as one label.
        EXPECT_NEAR(options.PaperHeight(), options.LabelHeight(), 1e-9);
        EXPECT_EQ(options.Cols(), stock.Cols());
        EXPECT_EQ(options.Rows(), 1);
    }
}

} // namespace
} // namespace strellis::design
