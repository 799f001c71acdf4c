// The label setup dialog and wizard driven through their real controls.

#include "app/language/language.h"
#include "catalogue/label_catalogue.h"
#include "design/dialogs/stock/label_setup_controls.h"
#include "design/dialogs/stock/label_setup_dialog.h"
#include "design/dialogs/stock/label_setup_run.h"
#include "design/dialogs/stock/label_setup_wizard.h"
#include "design/mainwindow/main_window.h"
#include "design/surface/document_editor.h"
#include "layout/printers.h"
#include "model/document.h"

#include "support/fake_printers.h"
#include "support/scripted_prompts.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace strellis;
using namespace strellis::design;

namespace {

using strellis::testing::TFakePrinters;

// One printer offering A4 and Letter.
std::unique_ptr<TFakePrinters> OnePrinter() {
    // The fake has one installed printer, "Office", whose paper list holds A4 and Letter; it is
    // also the default printer, so the printer setup dialog opens on it.
    auto fake = std::make_unique<TFakePrinters>();
    // Each paper entry gives a code, a name, an orientation and two sizes in millimetres, the
    // longer one first; the printer test later shows Letter as "215.9 x 279.4 mm" and finds code 1
    // in the printer's device mode after Letter is chosen.
    fake->Installed = {
        {{QStringLiteral("Office"), QStringLiteral("Acme Laser"), QStringLiteral("ipp://o")},
         TDeviceMode{},
         TPaperList{{false, 9, QStringLiteral("A4"), poPortrait, 297, 210},
                    {false, 1, QStringLiteral("Letter"), poPortrait, 279.4, 215.9}},
         0}};
    // The printer setup test checks that this name appears in Lab_PrinterName.
    fake->DefaultName = QStringLiteral("Office");
    return fake;
}

// A photo printer that lists neither A4 nor Letter, with papers named as print systems do.
std::unique_ptr<TFakePrinters> PhotoPrinter() {
    // Starts from the one-printer fake and replaces only its paper list, so the printer name and
    // default stay "Office".
    auto fake = OnePrinter();
    // Neither size matches A4 or Letter, so a layout that uses A4 finds no match in this list; the
    // wizard and dialog tests check that the label's own paper is kept anyway.
    fake->Installed[0].Papers =
        TPaperList{{false, 256, QStringLiteral("98 x 191 mm (Borderless)"), poPortrait, 191, 98},
                   {false, 257, QStringLiteral("100 x 150 mm"), poPortrait, 150, 100}};
    return fake;
}

// Looks a child widget up by object name. A missing child records a non-fatal failure naming it
// and returns null, so callers that may see null (the size limit label in the wizard test) check
// the pointer first.
template <typename T> T* Child(QWidget* window, const char* name) {
    T* child = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Clicks a list entry as the user does (the list is scrolled to it first).
void ClickTemplate(QWidget* window, const QString& name) {
    // The match is exact, so in search results the maker suffix such as " (Avery)" must be part of
    // the name.
    auto* list = Child<QListWidget>(window, "Lst_Tmplt");
    const auto items = list->findItems(name, Qt::MatchExactly);
    // ASSERT in a void helper returns from the helper only; the calling test goes on with its
    // remaining checks.
    ASSERT_FALSE(items.isEmpty()) << name.toStdString();
    // visualItemRect is empty for an item outside the viewport, so without scrolling first the
    // click could land on another entry or on none.
    list->scrollToItem(items.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(items.first()).center());
}

// The index is set directly rather than clicked; the dialog is expected to react to the combo's
// index change as it would to a user choice.
void ChooseCategory(QWidget* window, const QString& category) {
    auto* combo = Child<QComboBox>(window, "CBox_TmpltCat");
    const int index = combo->findText(category);
    // findText returns -1 for an unknown category.
    ASSERT_GE(index, 0) << category.toStdString();
    combo->setCurrentIndex(index);
}

// Runs `drive` on the modal window once it is shown.
void WhenShown(std::function<void(QWidget*)> drive) {
    // A zero-delay timer runs only once the event loop spins, which happens inside the modal exec
    // of the dialog opened next, so every WhenShown must be called before the call that shows the
    // window. `drive` is captured by value because the argument is gone by the time the timer
    // fires.
    QTimer::singleShot(0, [drive] {
        // The lambda drives whichever modal widget is active, so each WhenShown serves exactly the
        // next modal window.
        QWidget* window = QApplication::activeModalWidget();
        ASSERT_NE(window, nullptr);
        drive(window);
    });
}

// Each test gets its own temporary directory, printer fake, language and prompt script.
class LabelSetup : public ::testing::Test {
protected:
    void SetUp() override {
        // Custom templates saved by a test go into a file in the temporary directory, so saving
        // and deleting them touches nothing outside it; TearDown clears the setting again before
        // FDir is removed.
        ASSERT_TRUE(FDir.isValid());
        SetCustomTemplateFile(FDir.filePath(QStringLiteral("Custom.tmplt")));
    }
    void TearDown() override { SetCustomTemplateFile(QString()); }

    QTemporaryDir FDir;
    // No printers are installed in this fake; the translation test relies on that to find only the
    // translated "None" entry in the printer list.
    TFakePrinters FBackend;
    // Declared after FBackend, so the backend already exists when the printer is built on its
    // address.
    TAdvPrinter FPrinter{&FBackend};
    TLanguage FLanguage;
    strellis::testing::TScriptedPrompts FPrompts;
    // An alias of the prompt script's error list; it is declared after FPrompts, so it binds to a
    // constructed member.
    QStringList& FErrors = FPrompts.Errors;

    // Questions of the dialog are answered Yes, a name asked for is `name`.
    void Answer(QWidget& dialog, const QString& name = QString()) {
        FPrompts.Modal = false;
        // Every question the dialog asks gets the same answer; for a name prompt that answer is
        // `name`, even when it is empty or blank.
        FPrompts.Standing = [name](const QString&, const QString&) {
            return std::optional<QString>(name);
        };
        // Attached to this dialog only, so messages from it land in FErrors and FPrompts.Asked for
        // the test to check.
        SetPrompts(&dialog, &FPrompts);
    }
};

} // namespace

// The document is changed only after OK; Cancel must leave it as it was and return false.
TEST_F(LabelSetup, ChoosingACatalogueSheetChangesTheDocumentOnOkOnly) {
    TDocument document;
    TPageOptions& options = *document.PageOptions();
    const double oldWidth = options.LabelWidth();

    // Cancel: nothing reaches the document.
    WhenShown([](QWidget* window) {
        ChooseCategory(window, QStringLiteral("Avery"));
        ClickTemplate(window, QStringLiteral("5160 - Address Labels"));
        QTest::mouseClick(Child<QPushButton>(window, "Btn_Cancel"), Qt::LeftButton);
    });
    // This call consumes the Cancel script queued just above; the next WhenShown serves the second
    // run.
    EXPECT_FALSE(RunLabelSetup(nullptr, FLanguage, document, {}, &FPrinter));
    EXPECT_DOUBLE_EQ(options.LabelWidth(), oldWidth);

    // Set by the callback RunLabelSetup receives, so the test can check that the callback runs on
    // OK.
    bool undoSaved = false;
    QString shownSize;
    QString caption;
    WhenShown([&](QWidget* window) {
        caption = window->windowTitle();
        ChooseCategory(window, QStringLiteral("Avery"));
        ClickTemplate(window, QStringLiteral("5160 - Address Labels"));
        shownSize = Child<QLabel>(window, "Lab_LabelSizeValue")->text();
        auto* dialog = qobject_cast<TForm_LabelSetup*>(window);
        ASSERT_NE(dialog, nullptr);
        // Pictures of the chosen sheet: the template page, and the label page with its sizes.
        dialog->resize(dialog->sizeHint());
        // STRELLIS_TEST_ARTIFACTS names the folder for the screenshots; mkpath creates it when it
        // is missing.
        const QString artifacts = QStringLiteral(STRELLIS_TEST_ARTIFACTS);
        QDir().mkpath(artifacts);
        EXPECT_TRUE(window->grab().save(artifacts + QStringLiteral("/label_setup_dialog.png")));
        // Index 3 is the label page, per the comment above.
        dialog->Tabs()->setCurrentIndex(3);
        EXPECT_TRUE(
            window->grab().save(artifacts + QStringLiteral("/label_setup_dialog_label.png")));
        QTest::mouseClick(Child<QPushButton>(window, "Btn_OK"), Qt::LeftButton);
    });
    EXPECT_TRUE(RunLabelSetup(
        nullptr, FLanguage, document, [&] { undoSaved = true; }, &FPrinter));
    EXPECT_TRUE(undoSaved);
    // A default document works in inches, so the caption names that unit.
    EXPECT_EQ(caption, QStringLiteral("Label Setup (Unit: inch)"));
    // 2.625 inches shown with two decimals reads 2.63.
    EXPECT_EQ(shownSize, QStringLiteral("2.63 x 1.00 inch"));
    EXPECT_DOUBLE_EQ(options.LabelWidth(), 2.625);
    EXPECT_DOUBLE_EQ(options.LabelHeight(), 1);
    EXPECT_EQ(options.Rows(), 10);
    EXPECT_EQ(options.Cols(), 3);
    // The sheet brings its own paper width of 8.5 inches, not the A4 of a default document.
    EXPECT_DOUBLE_EQ(options.PaperWidth(), 8.5);
    EXPECT_EQ(options.TemplateName(), QStringLiteral("5160 - Address Labels"));
}

// The dialog is built directly, without RunLabelSetup, so the test reads its page options while it
// edits them.
TEST_F(LabelSetup, EditingAValueRefitsTheLabelAndSwitchesToCustom) {
    TForm_LabelSetup dialog(FLanguage, nullptr, &FPrinter);
    Answer(dialog);
    TPageOptions start;
    // Converts from inches to millimetres, so the widths below are in mm; a refitted width above
    // 90 would not fit on A4 in inches.
    start.ChangeUnit(Inch, Millimeter);
    LoadTemplate(start, QStringLiteral("Herma"), QStringLiteral("4677 - Rectangular labels"),
                 FPrinter);
    dialog.SetPageOptions(start, false);
    // A reference to the dialog's own options, so each control change can be read right after it.
    TPageOptions& o = dialog.PageOptions();
    EXPECT_EQ(Child<QListWidget>(&dialog, "Lst_Tmplt")->currentItem()->text(),
              QStringLiteral("4677 - Rectangular labels"));

    // Two columns instead of three: the labels widen to fill the row.
    Child<QDoubleSpinBox>(&dialog, "SpEdt_Cols")->setValue(2);
    EXPECT_EQ(o.Cols(), 2);
    EXPECT_NEAR(o.LabelWidth(), o.MaxLabWidth(), 1e-9);
    EXPECT_GT(o.LabelWidth(), 90);
    EXPECT_EQ(o.TemplateCategory(), CustomCategory());
    EXPECT_EQ(o.TemplateName(), CustomCategory());
    EXPECT_EQ(Child<QComboBox>(&dialog, "CBox_TmpltCat")->currentText(), CustomCategory());

    // Disc: the diameter is the smaller fitting size and the height field goes away.
    dialog.show();
    dialog.Tabs()->setCurrentIndex(3);
    QTest::mouseClick(Child<QRadioButton>(&dialog, "RBtn_Disc"), Qt::LeftButton);
    EXPECT_EQ(o.LabelShape(), lsDisc);
    // A disc is as wide as it is high, so the smaller of the two largest fitting sizes is the only
    // one that fits both ways.
    EXPECT_NEAR(o.LabelWidth(), std::min(o.MaxLabWidth(), o.MaxLabHeight()), 1e-9);
    EXPECT_FALSE(Child<QWidget>(&dialog, "SpEdt_LabelHeight")->isVisible());
    EXPECT_TRUE(Child<QWidget>(&dialog, "Lab_Diameter")->isVisible());
    EXPECT_TRUE(Child<QWidget>(&dialog, "Lab_Hole")->isVisible());
}

// A saved custom template named "Shelf 5160 copy" shares the product number with Avery 5160, so a
// search for 5160 must return both built-in and own entries.
TEST_F(LabelSetup, SearchNarrowsTheListAndAHitSetsTheLabelSize) {
    TForm_LabelSetup dialog(FLanguage, nullptr, &FPrinter);
    Answer(dialog);
    TPageOptions start; // inch, A4
    SaveCustomTemplate(QStringLiteral("Shelf 5160 copy"), &start);
    dialog.SetPageOptions(start, false);
    dialog.show();
    // Keys typed into a window that is not exposed may not arrive, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ChooseCategory(&dialog, QStringLiteral("Avery"));
    auto* list = Child<QListWidget>(&dialog, "Lst_Tmplt");
    auto* search = Child<QLineEdit>(&dialog, "Edt_TmpltSearch");
    // The Avery list is counted before searching, to show that the search result is far shorter.
    const int averyCount = list->count();
    ASSERT_GT(averyCount, 100);

    // A product number, typed in any case, narrows the list to the sheets of every maker and
    // the user's own templates that carry it.
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("5160"));
    ASSERT_GT(list->count(), 1);
    EXPECT_LT(list->count(), 60);
    // Search entries carry their category in parentheses, and the user's own template comes first.
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Shelf 5160 copy (Custom)"));
    for (int i = 0; i < list->count(); ++i)
        EXPECT_TRUE(list->item(i)->text().contains(QStringLiteral("5160"))) << i;
    // The text is appended to "5160", giving "5160 - address"; the match ignores case, since the
    // entry reads "Address".
    QTest::keyClicks(search, QStringLiteral(" - address"));
    EXPECT_FALSE(list->findItems(QStringLiteral("5160 - Address Labels (Avery)"), Qt::MatchExactly)
                     .isEmpty());
    for (int i = 0; i < list->count(); ++i)
        EXPECT_TRUE(
            list->item(i)->text().contains(QStringLiteral("5160 - address"), Qt::CaseInsensitive))
            << list->item(i)->text().toStdString();

    // Choosing a hit loads that sheet.
    ClickTemplate(&dialog, QStringLiteral("5160 - Address Labels (Avery)"));
    QDir().mkpath(QStringLiteral(STRELLIS_TEST_ARTIFACTS));
    EXPECT_TRUE(
        dialog.grab().save(QStringLiteral(STRELLIS_TEST_ARTIFACTS "/label_setup_search.png")));
    const TPageOptions& o = dialog.PageOptions();
    EXPECT_EQ(o.TemplateCategory(), QStringLiteral("Avery"));
    EXPECT_EQ(o.TemplateName(), QStringLiteral("5160 - Address Labels"));
    EXPECT_DOUBLE_EQ(o.LabelWidth(), 2.625);
    EXPECT_DOUBLE_EQ(o.LabelHeight(), 1);
    EXPECT_EQ(o.Rows(), 10);
    EXPECT_EQ(o.Cols(), 3);
    EXPECT_EQ(Child<QLabel>(&dialog, "Lab_LabelSizeValue")->text(),
              QStringLiteral("2.63 x 1.00 inch"));
    // Built-in catalogue sheets cannot be deleted, so the delete button is off while one is
    // chosen.
    EXPECT_FALSE(Child<QPushButton>(&dialog, "Btn_DelTmplt")->isEnabled());

    // A custom hit can be deleted from the search list; a miss leaves the list empty.
    search->clear();
    // The list is cleared first, so the search is for "shelf" alone, which only the custom
    // template matches.
    QTest::keyClicks(search, QStringLiteral("shelf"));
    ASSERT_EQ(list->count(), 1);
    ClickTemplate(&dialog, QStringLiteral("Shelf 5160 copy (Custom)"));
    EXPECT_TRUE(Child<QPushButton>(&dialog, "Btn_DelTmplt")->isEnabled());
    // The fixture answers Yes to the delete question, so the template is removed from the custom
    // template file.
    QTest::mouseClick(Child<QPushButton>(&dialog, "Btn_DelTmplt"), Qt::LeftButton);
    EXPECT_FALSE(CustomTemplateExists(QStringLiteral("Shelf 5160 copy")));
    search->clear();
    QTest::keyClicks(search, QStringLiteral("no such sheet"));
    EXPECT_EQ(list->count(), 0);

    // Choosing a category leaves the search and lists that maker again.
    ChooseCategory(&dialog, QStringLiteral("Herma"));
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_EQ(list->count(), TTemplateCatalogue::BuiltIn().Names(QStringLiteral("Herma")).size());
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(LabelSetup, PrinterSetupGivesTheLabelItsPaperAndOrientation) {
    // A local printer with A4 and Letter replaces the fixture's empty one for this test.
    const std::unique_ptr<TFakePrinters> backend = OnePrinter();
    TAdvPrinter printer(backend.get());
    TForm_LabelSetup dialog(FLanguage, nullptr, &printer);
    Answer(dialog);
    TPageOptions start;
    // Converts from whatever the default unit is to inches, so paper sizes below are compared in
    // inches.
    start.ChangeUnit(start.UnitType(), Inch);
    LoadTemplate(start, QStringLiteral("Herma"), QStringLiteral("4677 - Rectangular labels"),
                 printer);
    dialog.SetPageOptions(start, false);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Index 1 is the paper page, which holds the paper box and the printer setup button.
    dialog.Tabs()->setCurrentIndex(1);
    const TPageOptions& o = dialog.PageOptions();
    auto* paper = Child<QComboBox>(&dialog, "CBox_Paper");
    ASSERT_EQ(paper->currentText(), QStringLiteral("A4"));
    auto* setup = Child<QPushButton>(&dialog, "Btn_PrinterSetup");

    // Cancel changes nothing.
    WhenShown([](QWidget* modal) {
        EXPECT_EQ(modal->objectName(), QStringLiteral("Dlg_PrinterSetup"));
        Child<QComboBox>(modal, "CBox_Paper")->setCurrentIndex(1);
        QTest::mouseClick(Child<QPushButton>(modal, "Btn_Cancel"), Qt::LeftButton);
    });
    QTest::mouseClick(setup, Qt::LeftButton);
    EXPECT_EQ(o.TemplateName(), QStringLiteral("4677 - Rectangular labels"));
    // A4 is 210 mm wide, 210 / 25.4 is about 8.27 inches; a cancelled choice of the second paper
    // must not reach the layout.
    EXPECT_NEAR(o.PaperWidth(), 210 / 25.4, 1e-6);

    // Letter in landscape: the label's paper turns with it and its labels are refitted.
    QString shownPaper;
    WhenShown([&](QWidget* modal) {
        auto* choice = Child<QComboBox>(modal, "CBox_Paper");
        shownPaper = choice->currentText();
        EXPECT_EQ(Child<QLabel>(modal, "Lab_PrinterName")->text(), QStringLiteral("Office"));
        choice->setCurrentIndex(choice->findText(QStringLiteral("Letter")));
        // The paper is still portrait here, so Letter reads width by height as 215.9 x 279.4.
        EXPECT_EQ(Child<QLabel>(modal, "Lab_PaperSizeValue")->text(),
                  QStringLiteral("215.9 x 279.4 mm"));
        QTest::mouseClick(Child<QRadioButton>(modal, "RBtn_Landscape"), Qt::LeftButton);
        QDir().mkpath(QStringLiteral(STRELLIS_TEST_ARTIFACTS));
        EXPECT_TRUE(
            modal->grab().save(QStringLiteral(STRELLIS_TEST_ARTIFACTS "/printer_setup.png")));
        QTest::mouseClick(Child<QPushButton>(modal, "Btn_OK"), Qt::LeftButton);
    });
    QTest::mouseClick(setup, Qt::LeftButton);
    EXPECT_EQ(shownPaper, QStringLiteral("A4")); // opened on the label's paper
    EXPECT_EQ(o.Orientation(), poLandscape);
    EXPECT_EQ(o.PaperName(), QStringLiteral("Letter"));
    // Letter in landscape swaps its sides: 11 inches wide, 8.5 high.
    EXPECT_NEAR(o.PaperWidth(), 11, 1e-6);
    EXPECT_NEAR(o.PaperHeight(), 8.5, 1e-6);
    // The refitted grid must fit inside the margins: columns times label width plus the gaps
    // between them may not exceed the paper width minus both margins, with a small tolerance for
    // rounding.
    EXPECT_LE(o.Cols() * o.LabelWidth() + (o.Cols() - 1) * o.HorizGap(),
              o.PaperWidth() - o.MarginLeft() - o.MarginRight() + 1e-4);
    EXPECT_LE(o.Rows() * o.LabelHeight() + (o.Rows() - 1) * o.VertGap(),
              o.PaperHeight() - o.MarginTop() - o.MarginBottom() + 1e-4);
    // A paper change no longer matches the loaded sheet, so the layout becomes custom.
    EXPECT_EQ(o.TemplateName(), CustomCategory());
    EXPECT_EQ(paper->currentText(), QStringLiteral("Letter"));
    EXPECT_TRUE(Child<QRadioButton>(&dialog, "RBtn_Landscape")->isChecked());
    EXPECT_TRUE(Child<QLabel>(&dialog, "Lab_PaperSizeValue")->text().startsWith("11.00 x 8.50"));
    // The printer keeps the choice as its own setting.
    TDeviceMode mode;
    // The choice is also written to the printer: code 1 is the Letter entry of the fake's paper
    // list.
    ASSERT_TRUE(printer.GetDeviceMode(mode));
    EXPECT_EQ(mode.PaperSize, 1);
    EXPECT_EQ(mode.Orientation, poLandscape);
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(QLatin1Char('\n')).toStdString();
}

// Error messages go through the prompt script, so the test compares their exact texts.
TEST_F(LabelSetup, RefusesBadValuesWithItsMessages) {
    TForm_LabelSetup dialog(FLanguage, nullptr, &FPrinter);
    TPageOptions start; // inch, A4
    dialog.SetPageOptions(start, false);
    TPageOptions& o = dialog.PageOptions();
    const QString wrongName = FLanguage.Message(pmErr_WrongColName);
    ASSERT_EQ(wrongName, QStringLiteral("You input a blank name or this name has been exist!"));

    // Template names: blank, reserved and repeated names are refused.
    auto* save = Child<QPushButton>(&dialog, "Btn_SaveTmplt");
    // Four names give three errors: blank, reserved, and "SHELF", which repeats the saved "Shelf"
    // in another case, so the name check ignores case.
    for (const char* name : {"  ", "custom", "Shelf", "SHELF"}) {
        Answer(dialog, QString::fromLatin1(name));
        QTest::mouseClick(save, Qt::LeftButton);
    }
    // Only "Shelf" passes; the others each add one wrong-name message.
    EXPECT_EQ(FErrors, (QStringList{wrongName, wrongName, wrongName}));
    auto* list = Child<QListWidget>(&dialog, "Lst_Tmplt");
    EXPECT_EQ(Child<QComboBox>(&dialog, "CBox_TmpltCat")->currentText(), CustomCategory());
    // Saving switches to the custom category, whose list holds a first pseudo-entry and then the
    // saved template.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Shelf"));
    EXPECT_TRUE(CustomTemplateExists(QStringLiteral("Shelf")));

    // Delete works on a selected own template only, after the question.
    auto* remove = Child<QPushButton>(&dialog, "Btn_DelTmplt");
    // Row 0 is not a saved template, so delete stays off for it.
    list->setCurrentRow(0); // the pseudo-entry
    EXPECT_FALSE(remove->isEnabled());
    list->setCurrentRow(1);
    ASSERT_TRUE(remove->isEnabled());
    QTest::mouseClick(remove, Qt::LeftButton);
    // The question asked before deleting is the language's confirm message with the "Confirm: "
    // prefix the script records.
    EXPECT_EQ(FPrompts.Asked.last(),
              QStringLiteral("Confirm: ") + FLanguage.Message(pmConf_DelTemplate));
    EXPECT_FALSE(CustomTemplateExists(QStringLiteral("Shelf")));
    EXPECT_EQ(list->count(), 1);

    // A header taller than the top margin is refused.
    FErrors.clear();
    // Margins of 0.05 inch leave no room for a header or footer line.
    Child<QDoubleSpinBox>(&dialog, "SpEdt_MarginTop")->setValue(0.05);
    Child<QDoubleSpinBox>(&dialog, "SpEdt_MarginBottom")->setValue(0.05);
    // The clicks need the window shown and the page holding the checkboxes current.
    dialog.show();
    dialog.Tabs()->setCurrentIndex(2);
    auto* header = Child<QCheckBox>(&dialog, "CKBox_Header");
    auto* footer = Child<QCheckBox>(&dialog, "CKBox_Footer");
    QTest::mouseClick(header, Qt::LeftButton);
    QTest::mouseClick(footer, Qt::LeftButton);
    EXPECT_EQ(
        FErrors,
        (QStringList{"The margin top is too short or the header font size is too large!",
                     "The margin bottom is too short or the footer font size is too large!"}));
    // A refused header is unchecked again and does not reach the page options.
    EXPECT_FALSE(header->isChecked());
    EXPECT_FALSE(o.PrintPageHeader());
    EXPECT_FALSE(o.PrintPageFooter());
    // With room for it the header is taken.
    Child<QDoubleSpinBox>(&dialog, "SpEdt_MarginTop")->setValue(0.5);
    QTest::mouseClick(header, Qt::LeftButton);
    EXPECT_TRUE(o.PrintPageHeader());

    // Limits: a margin cannot pass the opposite one, rows stay at least 1, the corner fraction
    // at most 0.5.
    auto* left = Child<QDoubleSpinBox>(&dialog, "SpEdt_MarginLeft");
    // The left margin is clamped so it meets the right margin at most: paper width minus right
    // margin.
    left->setValue(100);
    EXPECT_NEAR(o.MarginLeft(), o.PaperWidth() - o.MarginRight(), 0.01);
    // Zero rows are raised to 1.
    Child<QDoubleSpinBox>(&dialog, "SpEdt_Rows")->setValue(0);
    EXPECT_EQ(o.Rows(), 1);
    QTest::mouseClick(Child<QRadioButton>(&dialog, "RBtn_RoundRect"), Qt::LeftButton);
    Child<QDoubleSpinBox>(&dialog, "SpEdt_Radius")->setValue(0.8);
    // A round-rectangle corner fraction of 0.8 is clamped to 0.5.
    EXPECT_DOUBLE_EQ(o.LabelCornerRadius(), 0.5);
}

// The template search's caption and hint and the printer list without printers read in the
// current language, in the dialog and in the wizard.
TEST_F(LabelSetup, SearchAndPrinterListAreTranslated) {
    // Each language is checked for both windows, with the language name traced so a failure says
    // which one failed.
    for (TLanguageType l : {German, Janpanese, Thai}) {
        SCOPED_TRACE(LanguageName(l).toStdString());
        FLanguage.SetLanguage(l);
        TForm_LabelSetup dialog(FLanguage, nullptr, &FPrinter);
        TForm_LabSetupWizard wizard(FLanguage, nullptr, &FPrinter);
        const std::pair<QWidget*, const char*> windows[] = {{&dialog, "Form_LabelSetup"},
                                                            {&wizard, "Form_LabSetupWizard"}};
        for (const auto& [window, section] : windows) {
            QString caption, hint;
            // The expected caption comes from the language's own table for that window's section,
            // and must differ from the English "Search:".
            ASSERT_TRUE(FLanguage.ControlText(QString::fromLatin1(section),
                                              QStringLiteral("Lab_TmpltSearch"), caption, hint));
            EXPECT_NE(caption, QStringLiteral("Search:"));
            EXPECT_EQ(Child<QLabel>(window, "Lab_TmpltSearch")->text(), caption) << section;
            const QString placeholder =
                Child<QLineEdit>(window, "Edt_TmpltSearch")->placeholderText();
            // The placeholder is looked up as fixed text by its English wording and must come out
            // translated.
            EXPECT_EQ(placeholder,
                      FLanguage.FixedText(QStringLiteral("Maker or product, e.g. 5160")));
            EXPECT_NE(placeholder, QStringLiteral("Maker or product, e.g. 5160"));
            auto* printers = Child<QComboBox>(window, "CBox_Printers");
            // The fixture's printer fake has no printers, so the list holds the single "None"
            // entry.
            ASSERT_EQ(printers->count(), 1) << "no printers installed";
            EXPECT_EQ(printers->itemText(0), FLanguage.FixedText(QStringLiteral("None")));
            EXPECT_NE(printers->itemText(0), QStringLiteral("None"));
        }
    }
    // Set back so the language object ends the test in English.
    FLanguage.SetLanguage(English);
}

// The template page says what the chosen stock is: label size, labels per sheet, margins.
TEST_F(LabelSetup, TemplatePageShowsTheChosenStock) {
    TForm_LabelSetup dialog(FLanguage, nullptr, &FPrinter);
    TPageOptions options;
    // Converts to millimetres, so the stock facts below read in mm.
    options.ChangeUnit(Inch, Millimeter);
    dialog.SetPageOptions(options, false);
    // A fixed size and an event round lay the dialog out before the info label's visibility is
    // checked.
    dialog.resize(760, 520);
    dialog.show();
    QApplication::processEvents();
    auto* info = Child<QLabel>(&dialog, "Lab_TmpltInfo");
    // Each entry names a sheet and the start of the text the info label must show for it; the
    // Herma text stops before its margin values, so those are not pinned.
    const struct {
        const char* category;
        const char* name;
        const char* shown;
    } stocks[] = {
        {"Avery", "5160 - Address Labels",
         "Label: 66.67 x 25.40 mm; 30 labels per sheet (3 x 10); margins: left 3.97, top 12.70"},
        {"Herma", "4677 - Rectangular labels",
         "Label: 63.50 x 38.10 mm; 21 labels per sheet (3 x 7); margins: left"},
    };
    for (const auto& stock : stocks) {
        ChooseCategory(&dialog, QString::fromLatin1(stock.category));
        ClickTemplate(&dialog, QString::fromLatin1(stock.name));
        EXPECT_TRUE(info->text().startsWith(QString::fromLatin1(stock.shown)))
            << info->text().toStdString();
        EXPECT_TRUE(info->isVisible());
    }
    // The Avery sheet is chosen again after the loop so the saved picture shows it.
    ChooseCategory(&dialog, QStringLiteral("Avery"));
    ClickTemplate(&dialog, QStringLiteral("5160 - Address Labels"));
    QApplication::processEvents();
    QDir().mkpath(QStringLiteral(STRELLIS_TEST_ARTIFACTS));
    EXPECT_TRUE(dialog.grab().save(
        QStringLiteral(STRELLIS_TEST_ARTIFACTS "/label-setup-template-page.png")));

    // In another language the same facts read in it.
    FLanguage.SetLanguage(German);
    TForm_LabelSetup german(FLanguage, nullptr, &FPrinter);
    german.SetPageOptions(options, false);
    ChooseCategory(&german, QStringLiteral("Avery"));
    ClickTemplate(&german, QStringLiteral("5160 - Address Labels"));
    EXPECT_TRUE(Child<QLabel>(&german, "Lab_TmpltInfo")
                    ->text()
                    .contains(QStringLiteral("30 Etiketten pro Bogen (3 x 10)")));
    FLanguage.SetLanguage(English);
}

// The wizard opens on the mode used last, its template list filled, and every page has the
// same width.
TEST_F(LabelSetup, WizardOpensOnTheLastModeWithOneWidth) {
    // Converted to millimetres once and reused for every wizard run in this test.
    TPageOptions layout;
    layout.ChangeUnit(Inch, Millimeter);
    // Custom, Templates, Custom: each run changes the mode from the one before, so a wizard that
    // simply kept a default could not pass every step.
    for (const char* mode : {"RBtn_CustomSize", "RBtn_Templates", "RBtn_CustomSize"}) {
        SCOPED_TRACE(mode);
        WhenShown([mode](QWidget* window) {
            auto* wizard = qobject_cast<TForm_LabSetupWizard*>(window);
            ASSERT_NE(wizard, nullptr);
            Child<QRadioButton>(window, mode)->setChecked(true);
            // Moving past the first page is part of each run before Cancel, so the mode is
            // remembered even though the wizard is cancelled.
            wizard->next();
            wizard->button(QWizard::CancelButton)->click();
        });
        RunNewLabelSetup(nullptr, FLanguage, true, layout, &FPrinter);
        // A fresh wizard, given the same layout, must open with the mode of the run just
        // cancelled.
        TForm_LabSetupWizard next(FLanguage, nullptr, &FPrinter);
        next.SetPageOptions(layout, true);
        EXPECT_TRUE(Child<QRadioButton>(&next, mode)->isChecked());
    }

    // Every page, both paths, one width; the template list is filled when it is reached.
    TForm_LabSetupWizard wizard(FLanguage, nullptr, &FPrinter);
    wizard.SetPageOptions(layout, true);
    wizard.show();
    QApplication::processEvents();
    // Keyed by page id, so a page visited twice counts once and keeps its last width.
    QMap<int, int> widths;
    Child<QRadioButton>(&wizard, "RBtn_Templates")->setChecked(true);
    wizard.next();
    QApplication::processEvents();
    ASSERT_EQ(wizard.currentId(), TForm_LabSetupWizard::WPage_Templates);
    EXPECT_GT(Child<QListWidget>(&wizard, "Lst_Tmplt")->count(), 0);
    EXPECT_FALSE(Child<QLabel>(&wizard, "Lab_TmpltInfo")->text().isEmpty());
    widths[wizard.currentId()] = wizard.width();
    // Back to the mode page, whose width is recorded after switching to the custom path.
    wizard.back();
    Child<QRadioButton>(&wizard, "RBtn_CustomSize")->setChecked(true);
    widths[wizard.currentId()] = wizard.width();
    // The custom path passes the label type, paper and margins pages before the label size page;
    // with the mode and templates pages that makes six ids.
    while (wizard.currentId() != TForm_LabSetupWizard::WPage_LabelSize) {
        wizard.next();
        QApplication::processEvents();
        widths[wizard.currentId()] = wizard.width();
    }
    ASSERT_EQ(widths.size(), 6);
    for (auto it = widths.begin(); it != widths.end(); ++it)
        EXPECT_EQ(it.value(), widths.first()) << "page " << it.key();
}

TEST_F(LabelSetup, WizardFollowsTheTemplateAndTheCustomPaths) {
    // Templates: mode page, template page, Finish.
    TPageOptions layout;
    layout.ChangeUnit(Inch, Millimeter);
    QStringList firstButtons;
    WhenShown([&](QWidget* window) {
        auto* wizard = qobject_cast<TForm_LabSetupWizard*>(window);
        ASSERT_NE(wizard, nullptr);
        // The first page has no earlier page, so Back is hidden there.
        EXPECT_FALSE(wizard->button(QWizard::BackButton)->isVisible());
        Child<QRadioButton>(window, "RBtn_Templates")->setChecked(true);
        wizard->next();
        EXPECT_EQ(wizard->currentId(), TForm_LabSetupWizard::WPage_Templates);
        // On the templates path the template page is the last one, so Finish is offered there.
        EXPECT_TRUE(wizard->button(QWizard::FinishButton)->isVisible());
        ChooseCategory(window, QStringLiteral("Herma"));
        ClickTemplate(window, QStringLiteral("4677 - Rectangular labels"));
        wizard->button(QWizard::FinishButton)->click();
    });
    // Finish copies the chosen sheet into `layout`; in millimetres Herma 4677 is 63.5 by 38.1 with
    // 3 columns and 7 rows.
    ASSERT_TRUE(RunNewLabelSetup(nullptr, FLanguage, true, layout, &FPrinter));
    EXPECT_NEAR(layout.LabelWidth(), 63.5, 1e-3);
    EXPECT_NEAR(layout.LabelHeight(), 38.1, 1e-3);
    EXPECT_EQ(layout.Rows(), 7);
    EXPECT_EQ(layout.Cols(), 3);

    // Custom: roll paper forces one row through to the margins page; Cancel keeps the layout.
    WhenShown([&](QWidget* window) {
        auto* wizard = qobject_cast<TForm_LabSetupWizard*>(window);
        ASSERT_NE(wizard, nullptr);
        Child<QRadioButton>(window, "RBtn_CustomSize")->setChecked(true);
        wizard->next();
        EXPECT_EQ(wizard->currentId(), TForm_LabSetupWizard::WPage_LabelType);
        // Roll paper instead of sheets: the margins page then fixes the row count at 1 and makes
        // it read-only.
        Child<QRadioButton>(window, "RBtn_RollPaper")->setChecked(true);
        wizard->next();
        EXPECT_EQ(wizard->currentId(), TForm_LabSetupWizard::WPage_Paper);
        EXPECT_EQ(wizard->currentPage()->title(), QStringLiteral("Select Printer & Paper"));
        wizard->next();
        EXPECT_EQ(wizard->currentId(), TForm_LabSetupWizard::WPage_Margins);
        auto* rows = Child<QDoubleSpinBox>(window, "SpEdt_Rows");
        EXPECT_EQ(rows->value(), 1);
        EXPECT_TRUE(rows->isReadOnly());
        wizard->next();
        EXPECT_EQ(wizard->currentId(), TForm_LabSetupWizard::WPage_LabelSize);
        // The label size page ends the custom path: Finish shown, Next hidden.
        EXPECT_TRUE(wizard->button(QWizard::FinishButton)->isVisible());
        EXPECT_FALSE(wizard->button(QWizard::NextButton)->isVisible());
        wizard->back();
        EXPECT_EQ(wizard->currentId(), TForm_LabSetupWizard::WPage_Margins);
        wizard->button(QWizard::CancelButton)->click();
    });
    // Cancel returns false and `layout` keeps the Herma rows and stays a sheet layout.
    EXPECT_FALSE(RunNewLabelSetup(nullptr, FLanguage, true, layout, &FPrinter));
    EXPECT_EQ(layout.Rows(), 7);
    EXPECT_FALSE(layout.IsPaperRoll());
}

// With a printer that does not list the label's paper, the paper box shows the label's own
// paper, Next and Finish keep it, and only a paper the user picks replaces it.
TEST_F(LabelSetup, WizardNeverSwitchesToAPaperTheUserDidNotChoose) {
    // The photo printer lists neither A4 nor the label's paper, so the default layout's A4 has no
    // match.
    const auto backend = PhotoPrinter();
    TAdvPrinter printer(backend.get());
    const struct {
        // With no pick the shown paper must be the layout's A4; with a pick that paper must be
        // used.
        const char* pick;     // paper picked on the paper page; null: left as shown
        double width, height; // the finished layout's paper, mm
        double labelWidth;    // a label width that fits three columns on it, mm
    } cases[] = {
        {nullptr, 210, 297, 50},
        {"98 x 191 mm (Borderless)", 98, 191, 25},
    };
    for (const auto& c : cases) {
        TPageOptions layout;
        layout.ChangeUnit(Inch, Millimeter);
        QString shownPaper, shownSize, limit;
        // Records the width the spin box ends up with after a width as wide as the paper is typed.
        double refusedTo = 0; // what a too wide label became
        WhenShown([&](QWidget* window) {
            auto* wizard = qobject_cast<TForm_LabSetupWizard*>(window);
            ASSERT_NE(wizard, nullptr);
            Child<QRadioButton>(window, "RBtn_CustomSize")->setChecked(true);
            // The first Next leaves the mode page for the label type page, the second reaches the
            // paper page.
            wizard->next();
            wizard->next();
            ASSERT_EQ(wizard->currentId(), TForm_LabSetupWizard::WPage_Paper);
            auto* paper = Child<QComboBox>(window, "CBox_Paper");
            shownPaper = paper->currentText();
            if (c.pick) {
                const int index = paper->findText(QString::fromLatin1(c.pick));
                ASSERT_GE(index, 0);
                paper->setCurrentIndex(index);
            }
            shownSize = Child<QLabel>(window, "Lab_PaperSizeValue")->text();
            // Two more pages lead past the margins page to the label size page.
            wizard->next();
            wizard->next();
            ASSERT_EQ(wizard->currentId(), TForm_LabSetupWizard::WPage_LabelSize);
            auto* width = Child<QDoubleSpinBox>(window, "SpEdt_LabelWidth");
            width->setValue(c.width); // as wide as the paper: refused
            // The wizard lowers a width that does not fit; the value it sets is the most room
            // paper and margins leave.
            refusedTo = width->value();
            if (auto* why = Child<QLabel>(window, "Lab_LabelSizeLimit"))
                limit = why->text();
            width->setValue(c.labelWidth);
            Child<QDoubleSpinBox>(window, "SpEdt_LabelHeight")->setValue(30);
            wizard->button(QWizard::FinishButton)->click();
        });
        ASSERT_TRUE(RunNewLabelSetup(nullptr, FLanguage, true, layout, &printer));
        // Names the case in failure messages.
        const std::string what = c.pick ? c.pick : "(kept)";
        if (!c.pick) {
            EXPECT_TRUE(shownPaper.contains(QStringLiteral("210.0 x 297.0 mm")))
                << shownPaper.toStdString();
        }
        EXPECT_NEAR(layout.PaperWidth(), c.width, 0.05) << what;
        EXPECT_NEAR(layout.PaperHeight(), c.height, 0.05) << what;
        // The size shown beside the paper is the paper used.
        const QString used =
            QStringLiteral("%1 x %2").arg(QString::number(layout.PaperWidth(), 'f', 2),
                                          QString::number(layout.PaperHeight(), 'f', 2));
        EXPECT_TRUE(shownSize.startsWith(used)) << what << ": " << shownSize.toStdString();
        EXPECT_NEAR(layout.LabelWidth(), c.labelWidth, 0.01) << what;
        EXPECT_NEAR(layout.LabelHeight(), 30, 0.01) << what;
        // A refused width says why: the room the paper and margins leave.
        EXPECT_LT(refusedTo, c.width) << what;
        // The limit text must state both the width the field was lowered to and the paper it has
        // to fit on.
        EXPECT_TRUE(
            limit.contains(QStringLiteral("at most %1").arg(QString::number(refusedTo, 'f', 2))) &&
            limit.contains(QStringLiteral("fits on the paper ") + used))
            << limit.toStdString();
    }
}

// A catalogue sheet keeps its own paper in the label setup; the paper box shows that paper.
TEST_F(LabelSetup, ACatalogueSheetKeepsItsPaperWithAPrinterThatDoesNotListIt) {
    const auto backend = PhotoPrinter();
    TAdvPrinter printer(backend.get());
    TDocument document;
    // The document works in millimetres here; the dialog's display unit is not pinned, hence the
    // three forms of A4 below.
    document.PageOptions()->ChangeUnit(document.PageOptions()->UnitType(), Millimeter);
    QString shownPaper, shownSize;
    WhenShown([&](QWidget* window) {
        ChooseCategory(window, QStringLiteral("Avery"));
        // The Avery L7160 sheet brings its own A4 paper, which the photo printer does not list.
        ClickTemplate(window, QStringLiteral("L7160 - Mailing labels"));
        auto* dialog = qobject_cast<TForm_LabelSetup*>(window);
        ASSERT_NE(dialog, nullptr);
        // Index 1 is the paper page, holding the paper box and paper size label.
        dialog->Tabs()->setCurrentIndex(1);
        shownPaper = Child<QComboBox>(window, "CBox_Paper")->currentText();
        shownSize = Child<QLabel>(window, "Lab_PaperSizeValue")->text();
        QTest::mouseClick(Child<QPushButton>(window, "Btn_OK"), Qt::LeftButton);
    });
    ASSERT_TRUE(RunLabelSetup(nullptr, FLanguage, document, {}, &printer));
    const TPageOptions& o = *document.PageOptions();
    // The paper box entry marks the paper as the label's own and gives its size, rather than
    // naming one of the printer's papers.
    EXPECT_TRUE(shownPaper.contains(QStringLiteral("the label's own paper")))
        << shownPaper.toStdString();
    EXPECT_TRUE(shownPaper.contains(QStringLiteral("210.0 x 297.0"))) << shownPaper.toStdString();
    // A4 in whichever unit the dialog shows.
    EXPECT_TRUE(shownSize.startsWith(QStringLiteral("210.00 x 297.00")) ||
                shownSize.startsWith(QStringLiteral("21.00 x 29.70")) ||
                shownSize.startsWith(QStringLiteral("8.27 x 11.69")))
        << shownSize.toStdString();
    EXPECT_NEAR(o.GetPaperWidthInMM(), 210, 0.1);
    EXPECT_NEAR(o.GetPaperHeightInMM(), 297, 0.1);
    // The sheet's grid of 3 columns and 7 rows survives OK unchanged.
    EXPECT_EQ(o.Rows(), 7);
    EXPECT_EQ(o.Cols(), 3);
}

TEST_F(LabelSetup, SetupCommandOfTheMainWindowChangesTheLabelAndCanBeUndone) {
    // Settings go to a file in the temporary directory, so the main window reads and writes
    // nothing outside it.
    TForm_Main window(FDir.filePath(QStringLiteral("settings.conf")));
    // Connects the label setup to the main window's Act_Setup action, which must then be enabled.
    InstallLabelSetup(window);
    QAction* setup = window.Action(QStringLiteral("Act_Setup"));
    ASSERT_NE(setup, nullptr);
    ASSERT_TRUE(setup->isEnabled());
    TPageOptions& options = *window.Document()->PageOptions();
    // Kept for the Undo check at the end.
    const double oldWidth = options.LabelWidth();

    WhenShown([](QWidget* dialog) {
        ChooseCategory(dialog, QStringLiteral("Avery"));
        ClickTemplate(dialog, QStringLiteral("5160 - Address Labels"));
        QTest::mouseClick(Child<QPushButton>(dialog, "Btn_OK"), Qt::LeftButton);
    });
    // trigger runs the modal dialog synchronously, so the script queued above has already clicked
    // OK when it returns.
    setup->trigger();
    TPageOptions& changed = *window.Document()->PageOptions();
    // The main window's document may work in inches or millimetres; the 5160 label is 2.625 by 1
    // inch either way.
    const double perInch = changed.UnitType() == Inch ? 1 : 25.4;
    EXPECT_NEAR(changed.LabelWidth(), 2.625 * perInch, 1e-6);
    EXPECT_NEAR(changed.LabelHeight(), 1 * perInch, 1e-6);
    // A changed layout marks the document modified and leaves a step on the editor's undo stack.
    EXPECT_TRUE(window.DocumentModified());

    // The earlier layout comes back with Undo.
    ASSERT_TRUE(window.Editor()->CanUndo());
    // Undo restores the label width read before the setup command ran.
    window.Editor()->Undo();
    EXPECT_NEAR(window.Document()->PageOptions()->LabelWidth(), oldWidth, 1e-6);
}
