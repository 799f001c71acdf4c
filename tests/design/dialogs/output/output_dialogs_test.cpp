// Printing, preview and export through the real dialogs of the main window, answering the
// modal dialogs as a user would.

#include "app/project/label_project.h"
#include "app/settings/printer_profiles.h"
#include "design/dialogs/output/export_dialog.h"
#include "design/dialogs/output/output_commands.h"
#include "design/dialogs/output/output_dialog.h"
#include "design/dialogs/output/preview_dialog.h"
#include "design/mainwindow/main_window.h"
#include "graphics/units.h"
#include "layout/page_options.h"
#include "layout/printer_profile.h"
#include "layout/printers.h"
#include "model/document.h"
#include "output/export_names.h"
#include "output/print_log.h"
#include "output/raw_printer.h"
#include "support/fake_printers.h"
#include "support/pdf_info.h"
#include "support/scripted_prompts.h"
#include "support/zpl_reader.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace strellis::design {
namespace {

// Two printers set to Letter.
std::unique_ptr<strellis::testing::TFakePrinters> TwoPrinters() {
    // Every printer here gets the same paper list, the same mode and the same trailing value, so
    // the two printers differ only in their name, driver and port triple.
    auto fake = std::make_unique<strellis::testing::TFakePrinters>();
    // The A4 entry measures 297 by 210. That is the sheet of the address example, whose setup
    // dialog is expected to show "A4" and "210.0 x 297.0 mm".
    const TPaperList papers{{false, 9, QStringLiteral("A4"), poPortrait, 297, 210},
                            {false, 1, QStringLiteral("Letter"), poPortrait, 279.4, 215.9}};
    fake->Installed = {
        {{QStringLiteral("Office Laser"), QStringLiteral("Acme"), QStringLiteral("ipp://a")},
         strellis::testing::ModeWithPaper(1),
         papers,
         0},
        {{QStringLiteral("Label Printer"), QStringLiteral("Acme"), QStringLiteral("usb://b")},
         strellis::testing::ModeWithPaper(1),
         papers,
         0},
    };
    // The default is the first printer. Tests that want "Label Printer" therefore have to pick it
    // in the list themselves.
    fake->DefaultName = QStringLiteral("Office Laser");
    // Ownership passes to the caller, which hands the backend on to SetPrinterBackend.
    return fake;
}

// Finds a descendant widget by object name, whatever its depth. A null window gives null without a
// search.
template <typename T> T* Child(QWidget* window, const char* name) {
    T* child = window ? window->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    // EXPECT rather than ASSERT, so the helper can return a value and be used inside expressions.
    // A missing widget still fails the test, and the message carries the name that was looked for.
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Runs `answer` on the next modal dialog once it shows, then triggers the command.
void WithModal(QAction* command, std::function<void(QWidget*)> answer) {
    // Lives on this frame and is captured by reference. It is read only after trigger() returns,
    // and by then the answer has run inside the dialog's own event loop.
    bool answered = false;
    // A zero timer is queued before the command runs. trigger() opens the dialog with its own
    // event loop, so this call fires while that dialog is open rather than after it closes.
    QTimer::singleShot(0, [&] {
        QWidget* modal = nullptr;
        // Polls up to 200 times, 10 ms apart, so for about two seconds. qWait keeps processing
        // events so the dialog can finish showing. If no modal appears, `answer` receives null.
        for (int i = 0; i < 200 && !modal; ++i) {
            modal = QApplication::activeModalWidget();
            if (!modal)
                QTest::qWait(10);
        }
        // Set before `answer` runs, because `answer` usually closes the dialog. A failed ASSERT
        // inside it returns only from the lambda, so the flag reports that an answer was
        // attempted.
        answered = true;
        answer(modal);
    });
    // Blocks until the modal dialog the command opened is closed again.
    command->trigger();
    // False when trigger() returned before the queued call ran, that is, when the command never
    // entered a modal event loop.
    EXPECT_TRUE(answered);
}

// Runs an external tool and returns its standard output, decoded as UTF-8. After a 60 second
// timeout the test fails, but whatever was read so far is still returned.
QString RunTool(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

int PdfPages(const QString& file) {
    return strellis::testing::ReadPdfInfo(file).Pages;
}

// Each test gets a fresh temporary folder, a fake printer backend with no printers installed, and
// a new main window whose settings live in that folder, with the address-label example open.
class OutputDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The user data location points into the temporary folder. The tests that read
        // output::PrintLog then find exactly the jobs they ran themselves.
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
        // An empty fake backend has no installed printers. That is why the print dialog starts
        // with print-to-file checked and an empty printer list.
        SetPrinterBackend(std::make_unique<strellis::testing::TFakePrinters>());
        // Both printer lists are refreshed so they read the backend just set and not the one a
        // previous test left behind.
        Printer().Refresh();
        AdvPrinter().Refresh();
        // The settings file sits inside the temporary folder, so printer profiles and printer
        // choices made by one test do not reach the next.
        window = std::make_unique<TForm_Main>(dir.filePath(QStringLiteral("settings.conf")));
        // Keeps the command object so tests can read LastResult(), the text the finished job
        // reported.
        commands = InstallOutputDialogs(*window);
        // Questions are answered No; errors are kept.
        prompts.Modal = false;
        // With no standing answer, every question falls back to No unless a test scripts an answer
        // first.
        prompts.Standing = [](const QString&, const QString&) { return std::nullopt; };
        // Installed before any file is opened, so each prompt raised from then on goes to the
        // script instead of a real message box.
        SetPrompts(window.get(), &prompts);
        window->resize(1100, 750);
        window->show();
        // The window must really be on screen before commands open modal dialogs over it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(
            window->OpenFile(QStringLiteral(STRELLIS_SOURCE_DIR "/examples/address-labels.kzt7")));
        // The page options of the open document, kept for the label size and the cells per sheet.
        page = window->Document()->PageOptions();
        // Cells on one sheet. A sheet of 10 rows by 3 columns gives 30.
        perPage = page->Rows() * page->Cols();
        // Records are numbered from 1 to RowCount() - 1, the same bound SEdit_To gets as its
        // maximum. At least five are needed for ranges such as 2..5 and for the check that row 6
        // is absent.
        ASSERT_GE(window->Project().Table().RowCount() - 1, 5);
    }
    // The window is closed and destroyed before the backend is cleared. The next test then starts
    // with no backend installed, including the two printers some tests put in.
    void TearDown() override {
        window->close();
        window.reset();
        SetPrinterBackend(nullptr);
    }

    // Selects the row-range mode first, then sets the limits. The From value is set before the To
    // value.
    void ChooseRows(QWidget* dialog, int from, int to) {
        Child<QRadioButton>(dialog, "RBtn_RowRange")->setChecked(true);
        Child<QSpinBox>(dialog, "SEdit_From")->setValue(from);
        Child<QSpinBox>(dialog, "SEdit_To")->setValue(to);
    }

    // Holds the settings file, the user data and every output. All of it is removed when the
    // fixture goes away.
    QTemporaryDir dir;
    std::unique_ptr<TForm_Main> window;
    TOutputCommands* commands = nullptr;
    TPageOptions* page = nullptr;
    int perPage = 1;
    // Questions put about opening the output folder.
    int FolderQuestions() const {
        // Counts the recorded prompts whose text starts with "Ask: ". Errors and plain messages
        // are kept in other lists and are not counted.
        return int(prompts.Asked.filter(QRegularExpression(QStringLiteral("^Ask: "))).size());
    }
    // Declared after `window`, but TearDown destroys the window first, so the window never points
    // at prompts that are already gone.
    strellis::testing::TScriptedPrompts prompts;
    // These references must follow `prompts` in declaration order, because members are initialized
    // in that order and they bind to its lists.
    const QStringList& errors = prompts.Errors;
    const QStringList& results = prompts.Messages; // what finished print jobs reported
};

TEST_F(OutputDialogs, PrintsRowRangeIntoPdfFile) {
    // Four or more cells per sheet let the job start two cells before the end of page 1. With 30
    // cells the start is 29: rows 2 and 3 fill cells 29 and 30, and rows 4 and 5 open page 2.
    ASSERT_GE(perPage, 4);
    const QString file = dir.filePath(QStringLiteral("rows.pdf"));
    // Start two cells before the end of the sheet: rows 2-3 on page 1, rows 4-5 on page 2.
    WithModal(window->Action(QStringLiteral("Act_Print")), [&](QWidget* dialog) {
        ASSERT_EQ(dialog->objectName(), QStringLiteral("Form_Output"));
        auto* toFile = Child<QCheckBox>(dialog, "CKBox_PrintToFile");
        // Without installed printers the job can only go into a file.
        EXPECT_TRUE(toFile->isChecked());
        // With no printers installed the list is empty.
        EXPECT_EQ(Child<QComboBox>(dialog, "CBox_Printers")->count(), 0);
        EXPECT_EQ(Child<QSpinBox>(dialog, "SEdit_To")->maximum(),
                  window->Project().Table().RowCount() - 1);
        // The start cell is limited to one of the cells on a sheet.
        EXPECT_EQ(Child<QSpinBox>(dialog, "SEdit_Start")->maximum(), perPage);
        ChooseRows(dialog, 2, 5);
        Child<QSpinBox>(dialog, "SEdit_Start")->setValue(perPage - 1);
        Child<QLineEdit>(dialog, "Edt_Filename")->setText(file);
        // The click runs the whole job before control returns here.
        QTest::mouseClick(Child<QPushButton>(dialog, "Btn_Print"), Qt::LeftButton);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(QFileInfo::exists(file));
    // Two pages, following the trace in the comment above.
    EXPECT_EQ(PdfPages(file), 2);
    // Printing into a file asks once whether to open the folder it was written to.
    EXPECT_EQ(FolderQuestions(), 1);
    // The question names what was done: printed, not exported.
    EXPECT_EQ(commands->LastResult(),
              QStringLiteral("Printed 4 labels to %1.").arg(QFileInfo(file).absoluteFilePath()));
    // The names of rows 2..5 are printed, row 1's and row 6's are not.
    const QString text = RunTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    // Column 1 holds the name of each record. Rows 1 to 6 are checked, and the check stops early
    // if the table is shorter.
    const auto& table = window->Project().Table();
    for (int row = 1; row <= 6 && row < table.RowCount(); ++row) {
        const QString name = table.Cell(1, row).trimmed();
        // A name should appear only when its row lies in 2..5, so both what was printed and what
        // was left out are checked.
        EXPECT_EQ(text.contains(name), row >= 2 && row <= 5) << name.toStdString();
    }
    // The job is in the print log with the records it printed.
    output::PrintLog log;
    // A fresh PrintLog reads back what the job wrote to the user data location set up in SetUp.
    const QList<output::PrintJob> jobs = log.Jobs();
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].Source, output::JobSource::Designer);
    EXPECT_EQ(jobs[0].State, output::JobState::Done);
    EXPECT_EQ(jobs[0].Labels, 4);
    EXPECT_EQ(jobs[0].Template, QStringLiteral("address-labels"));
    // A job sent into a file records "file:" followed by the absolute path instead of a printer
    // name.
    EXPECT_EQ(jobs[0].Printer, QStringLiteral("file:") + QFileInfo(file).absoluteFilePath());
    ASSERT_EQ(jobs[0].Records.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(jobs[0].Records[i].value(0), table.Cell(1, i + 2)) << i;
}

// A network label printer with a profile is offered beside the print system's printers; the
// job goes to it as ZPL at the profile's resolution, is reported and logged.
TEST_F(OutputDialogs, PrintsToANetworkLabelPrinterAsZpl) {
    // The scheme, host and port of the label printer. Only host and port reach the link factory
    // below.
    const QString address = QStringLiteral("socket://127.0.0.1:9100");
    {
        // The store is scoped so it is destroyed, and so written out, before the print dialog
        // opens and reads the profiles.
        QSettings store(window->SettingsPath(), QSettings::IniFormat);
        TPrinterProfile profile;
        profile.Printer = address;
        profile.Dpi = 300;
        profile.Language = TPrinterLanguage::Zpl;
        // An empty returned string means the profile was saved.
        ASSERT_TRUE(app::SavePrinterProfile(store, profile).isEmpty());
    }
    // A link that keeps every byte written to it instead of opening a network connection.
    struct KeptBytes : output::TRawPrinterLink {
        QByteArray* Kept;
        explicit KeptBytes(QByteArray* kept) : Kept(kept) {}
        void Write(const QByteArray& bytes) override { *Kept += bytes; }
        void Close() override {}
    };
    QByteArray received;
    QString opened;
    // Every raw print job now opens this link. The host and port are recorded, and the third
    // argument is ignored.
    output::SetRawLinkFactory([&](const QString& host, int port, int) {
        opened = QStringLiteral("%1:%2").arg(host).arg(port);
        // Converted to the base pointer type so the lambda's return type matches what the factory
        // expects.
        return std::unique_ptr<output::TRawPrinterLink>(std::make_unique<KeptBytes>(&received));
    });
    WithModal(window->Action(QStringLiteral("Act_Print")), [&](QWidget* dialog) {
        auto* printers = Child<QComboBox>(dialog, "CBox_Printers");
        // The profile's address is offered as an entry of its own in the printer list.
        const int index = printers->findText(address);
        ASSERT_GE(index, 0);
        printers->setCurrentIndex(index);
        // Unchecking print-to-file sends the job to the selected printer.
        Child<QCheckBox>(dialog, "CKBox_PrintToFile")->setChecked(false);
        // A printer defined by a profile has no setup through the print system.
        EXPECT_FALSE(Child<QPushButton>(dialog, "Btn_PrinterSetup")->isEnabled());
        ChooseRows(dialog, 2, 3);
        QTest::mouseClick(Child<QPushButton>(dialog, "Btn_Print"), Qt::LeftButton);
    });
    // Restores the default factory. The lambda refers to locals of this test, which are gone once
    // it ends.
    output::SetRawLinkFactory({});
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(opened, QStringLiteral("127.0.0.1:9100"));
    const strellis::testing::ZplStream stream = strellis::testing::ReadZpl(received);
    ASSERT_TRUE(stream.Error.isEmpty()) << stream.Error.toStdString();
    // Two formats, one for each of rows 2 and 3.
    ASSERT_EQ(stream.Formats.size(), 2u);
    // The label width in inches, converted from the document's unit. Multiplied by the profile's
    // 300 dpi it gives dots: a 2.5 inch label should be about 750 dots wide, within 2 dots.
    const double widthInches =
        ConvertUnit(window->Document()->UnitType(), Inch, static_cast<float>(page->LabelWidth()));
    EXPECT_NEAR(stream.Formats[0].PrintWidth, widthInches * 300, 2);
    EXPECT_EQ(commands->LastResult(),
              QStringLiteral("Printed 2 labels on the label printer %1.").arg(address));
    output::PrintLog log;
    const QList<output::PrintJob> jobs = log.Jobs();
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].Printer, address);
    EXPECT_EQ(jobs[0].Labels, 2);
}

TEST_F(OutputDialogs, PrintToFileWithoutNameIsRefused) {
    // Another name for the error list, used by the checks below.
    const QStringList& shown = prompts.Errors;
    WithModal(window->Action(QStringLiteral("Act_Print")), [&](QWidget* dialog) {
        auto* output = qobject_cast<TForm_Output*>(dialog);
        ASSERT_NE(output, nullptr);
        // Print-to-file is checked because there are no printers, so an empty name leaves the job
        // nowhere to go.
        Child<QLineEdit>(dialog, "Edt_Filename")->clear();
        QTest::mouseClick(Child<QPushButton>(dialog, "Btn_Print"), Qt::LeftButton);
        // A refused print keeps the dialog open, so the test has to press Cancel itself.
        EXPECT_TRUE(dialog->isVisible()); // stays open
        QTest::mouseClick(Child<QPushButton>(dialog, "Btn_Cancel"), Qt::LeftButton);
    });
    ASSERT_EQ(shown.size(), 1);
    // The error shown is exactly the window's translated message for a missing file name.
    EXPECT_EQ(shown[0], window->GetTransedDlgMessage(pmErr_NoFilenameForPrint));
    EXPECT_EQ(FolderQuestions(), 0);
}

TEST_F(OutputDialogs, CancelledPrintLeavesNoFile) {
    const QString file = dir.filePath(QStringLiteral("cancelled.pdf"));
    bool sawProgress = false;
    WithModal(window->Action(QStringLiteral("Act_Print")), [&](QWidget* dialog) {
        Child<QRadioButton>(dialog, "RBtn_DupeCopies")->setChecked(true);
        // 100000 copies make the job last long enough to be cancelled while it runs.
        Child<QSpinBox>(dialog, "SEdit_Quantity")->setValue(100000);
        Child<QLineEdit>(dialog, "Edt_Filename")->setText(file);
        // Cancel from the progress dialog once the job runs.
        QTimer::singleShot(0, [&] {
            // Queued inside the print dialog's loop. It polls up to 500 times, 10 ms apart, for
            // the progress dialog that the job shows while it runs.
            for (int i = 0; i < 500 && !sawProgress; ++i) {
                if (auto* progress =
                        window->findChild<QProgressDialog*>(QStringLiteral("Form_PrintProgress"))) {
                    sawProgress = true;
                    // Lets the job get part of the way through before it is cancelled.
                    QTest::qWait(50);
                    progress->cancel();
                } else {
                    QTest::qWait(10);
                }
            }
        });
        QTest::mouseClick(Child<QPushButton>(dialog, "Btn_Print"), Qt::LeftButton);
    });
    EXPECT_TRUE(sawProgress);
    // A cancelled job must not leave a partial file behind.
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // Only a job that finishes into a file asks about the folder.
    EXPECT_EQ(FolderQuestions(), 0);
    // The log says the job did not finish, and why.
    output::PrintLog log;
    const QList<output::PrintJob> jobs = log.Jobs();
    ASSERT_EQ(jobs.size(), 1);
    // A cancelled job still appears in the log, marked Failed with its reason.
    EXPECT_EQ(jobs[0].State, output::JobState::Failed);
    EXPECT_EQ(jobs[0].Reason, QStringLiteral("cancelled by the user"));
}

TEST_F(OutputDialogs, PreviewStepsThroughPagesAndZooms) {
    ASSERT_GE(perPage, 2);
    // The number of records, which all print under RBtn_AllRows.
    const int rows = window->Project().Table().RowCount() - 1;
    int pages = 0;
    WithModal(window->Action(QStringLiteral("Act_Preview")), [&](QWidget* dialog) {
        ASSERT_EQ(dialog->objectName(), QStringLiteral("Form_Output"));
        // In preview mode the print-only controls are hidden.
        EXPECT_FALSE(Child<QPushButton>(dialog, "Btn_Print")->isVisible());
        EXPECT_FALSE(Child<QCheckBox>(dialog, "CKBox_PrintToFile")->isVisible());
        Child<QRadioButton>(dialog, "RBtn_AllRows")->setChecked(true);
        // All rows from the last cell of the first sheet: one label, then the rest.
        Child<QSpinBox>(dialog, "SEdit_Start")->setValue(perPage);
        // Queued in the output dialog's loop. It fires inside the preview's own modal loop once
        // Btn_Preview opens the preview.
        QTimer::singleShot(0, [&] {
            auto* preview = qobject_cast<TForm_Preview*>(QApplication::activeModalWidget());
            ASSERT_NE(preview, nullptr);
            pages = preview->Pages();
            EXPECT_EQ(Child<QLabel>(preview, "Lab_Pages")->text(),
                      QStringLiteral("/ %1").arg(pages));
            // Starting at the last cell leaves one label on page 1.
            EXPECT_EQ(preview->LabelsShown(), 1);
            auto* index = Child<QSpinBox>(preview, "SEdt_PageIndex");
            EXPECT_TRUE(index->isEnabled());
            EXPECT_EQ(index->maximum(), pages);
            const QImage first = preview->PageImage();
            index->setValue(2);
            EXPECT_EQ(preview->PageShown(), 2);
            // Page 2 holds the next records, at most a sheet's worth.
            EXPECT_EQ(preview->LabelsShown(), std::min(rows - 1, perPage));
            EXPECT_NE(preview->PageImage(), first);
            // Zoom: 50 % and 150 % of the actual size.
            const QSize actual = preview->PageImage().size();
            auto* scale = Child<QComboBox>(preview, "CBox_Scale");
            // The test relies on CBox_Scale's order: index 0 is 50 % and index 4 is 150 % of the
            // size measured just above.
            scale->setCurrentIndex(0);
            EXPECT_NEAR(preview->PageImage().width(), actual.width() * 0.5, 1);
            scale->setCurrentIndex(4);
            EXPECT_NEAR(preview->PageImage().height(), actual.height() * 1.5, 1);
            // Zooming changes only the picture, not which labels the page holds.
            EXPECT_EQ(preview->LabelsShown(), std::min(rows - 1, perPage));
            scale->setCurrentIndex(5); // fit to width
            auto* box = Child<QScrollArea>(preview, "ScrollBox_Preview");
            // Fit to width makes the page 100 pixels narrower than the scroll area.
            EXPECT_NEAR(preview->PageImage().width(), box->width() - 100, 1);
            scale->setCurrentIndex(6); // the whole second page for the picture
            EXPECT_NEAR(preview->PageImage().height(), box->height() - 100, 1);
            QApplication::processEvents();
            QDir().mkpath(QStringLiteral(STRELLIS_TEST_ARTIFACTS));
            preview->grab().save(QStringLiteral(STRELLIS_TEST_ARTIFACTS "/preview.png"));
            QTest::mouseClick(Child<QPushButton>(preview, "Btn_Exit"), Qt::LeftButton);
        });
        QTest::mouseClick(Child<QPushButton>(dialog, "Btn_Preview"), Qt::LeftButton);
    });
    // One page for the single label, then the rest rounded up to whole sheets. With 12 records and
    // 10 cells: 1 + (11 + 9) / 10 = 3.
    EXPECT_EQ(pages, 1 + (rows - 1 + perPage - 1) / perPage);
}

TEST_F(OutputDialogs, LargeJobPreviewDrawsOnlyThePageShown) {
    WithModal(window->Action(QStringLiteral("Act_Preview")), [&](QWidget* dialog) {
        Child<QRadioButton>(dialog, "RBtn_DupeCopies")->setChecked(true);
        // Exactly 10000 full sheets, so the job has 10000 pages.
        Child<QSpinBox>(dialog, "SEdit_Quantity")->setValue(10000 * perPage);
        QTimer::singleShot(0, [&] {
            auto* preview = qobject_cast<TForm_Preview*>(QApplication::activeModalWidget());
            ASSERT_NE(preview, nullptr);
            EXPECT_EQ(preview->Pages(), 10000);
            // Opening the preview draws only the first page.
            EXPECT_EQ(preview->PagesRendered(), 1);
            Child<QSpinBox>(preview, "SEdt_PageIndex")->setValue(9999);
            // Jumping to page 9999 draws that one page and none of those in between.
            EXPECT_EQ(preview->PagesRendered(), 2);
            EXPECT_EQ(preview->LabelsShown(), perPage);
            // Closes the preview directly, without any button.
            preview->reject();
        });
        QTest::mouseClick(Child<QPushButton>(dialog, "Btn_Preview"), Qt::LeftButton);
    });
}

TEST_F(OutputDialogs, ExportsRowsToPngAt300Dpi) {
    const QString folder = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto& table = window->Project().Table();
    WithModal(window->Action(QStringLiteral("Act_ExportPic")), [&](QWidget* dialog) {
        auto* exporter = qobject_cast<TForm_ExportToFile*>(dialog);
        ASSERT_NE(exporter, nullptr);
        auto* format = Child<QComboBox>(dialog, "CBox_Format");
        Child<QRadioButton>(dialog, "RBtn_AllPage1File")->setChecked(true);
        // Index 2 is PNG. An image format forces one page per file and disables
        // all-pages-in-one-file.
        format->setCurrentIndex(2); // PNG
        EXPECT_TRUE(Child<QRadioButton>(dialog, "RBtn_1Page1File")->isChecked());
        EXPECT_FALSE(Child<QRadioButton>(dialog, "RBtn_AllPage1File")->isEnabled());
        // One label per file, so each file is exactly one label in size.
        Child<QRadioButton>(dialog, "RBtn_1Label1File")->setChecked(true);
        Child<QSpinBox>(dialog, "SEdt_ExportDPI")->setValue(300);
        ChooseRows(dialog, 2, 3);
        Child<QLineEdit>(dialog, "Edt_Path")->setText(folder);
        auto* names = Child<QComboBox>(dialog, "CBox_Name");
        EXPECT_TRUE(names->isVisible());
        // Files are named after the first column of each record.
        names->setCurrentIndex(0); // the first column
        QApplication::processEvents();
        QDir().mkpath(QStringLiteral(STRELLIS_TEST_ARTIFACTS));
        dialog->grab().save(QStringLiteral(STRELLIS_TEST_ARTIFACTS "/export-dialog.png"));
        QTest::mouseClick(Child<QPushButton>(dialog, "Btn_Do"), Qt::LeftButton);
        // The click runs the export to its end, and the end asks once about opening the folder.
        EXPECT_EQ(FolderQuestions(), 1);
        EXPECT_EQ(exporter->LastResult().Labels, 2);
        // A finished export closes the dialog.
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(exporter->result(), QDialog::Accepted);
    });
    // The expected size in pixels: label size in inches times 300, rounded. A 2 by 1 inch label
    // gives 600 by 300 pixels.
    const double dpi = 300;
    const int width = qRound(
        ConvertUnit(window->Document()->UnitType(), Inch, static_cast<float>(page->LabelWidth())) *
        dpi);
    const int height = qRound(
        ConvertUnit(window->Document()->UnitType(), Inch, static_cast<float>(page->LabelHeight())) *
        dpi);
    QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 2) << files.join(QLatin1Char(' ')).toStdString();
    for (int n = 1; n <= 2; ++n) {
        // Files are numbered from 1 in export order, so file n holds table row n + 1. The name
        // part passes through SafeFileNamePart.
        const QString name = QStringLiteral("Label%1-%2.png")
                                 .arg(n)
                                 .arg(output::SafeFileNamePart(table.Cell(1, n + 1).trimmed()));
        ASSERT_TRUE(files.contains(name)) << name.toStdString();
        const QImage image(QDir(folder).filePath(name));
        EXPECT_NEAR(image.width(), width, 1);
        EXPECT_NEAR(image.height(), height, 1);
    }
}

// The folder the dialog offers is made when missing; a second export into it asks before it
// replaces the files of the first, and a No writes nothing.
TEST_F(OutputDialogs, ExportMakesItsOfferedFolderAndAsksBeforeReplacingFiles) {
    // The old values are kept so they can be restored at the end.
    const QByteArray home = qgetenv("HOME");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    // With HOME inside the temporary folder, the offered Documents folder lands there too and does
    // not exist yet.
    qputenv("HOME", dir.filePath(QStringLiteral("home")).toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("home/.config")).toUtf8());
    const QString offered = dir.filePath(QStringLiteral("home/Documents"));
    ASSERT_FALSE(QFileInfo::exists(offered));
    // Returns the prompts that match a pattern. The folder question and the replace question are
    // told apart by their text.
    const auto asked = [this](const char* pattern) {
        return prompts.Asked.filter(QRegularExpression(QString::fromLatin1(pattern)));
    };
    const char* folderQuestion = "^Ask: The files have been exported";
    const char* replaceQuestion = "^Ask: .*Replace the files";
    WithModal(window->Action(QStringLiteral("Act_ExportPic")), [&](QWidget* dialog) {
        auto* exporter = qobject_cast<TForm_ExportToFile*>(dialog);
        ASSERT_NE(exporter, nullptr);
        // The folder offered is Documents under HOME, compared with forward slashes.
        EXPECT_EQ(QDir::fromNativeSeparators(exporter->Path()), offered);
        Child<QComboBox>(dialog, "CBox_Format")->setCurrentIndex(0); // PDF
        Child<QRadioButton>(dialog, "RBtn_AllPage1File")->setChecked(true);
        auto* run = Child<QPushButton>(dialog, "Btn_Do");
        prompts.Cancel();                       // not opening the folder
        QTest::mouseClick(run, Qt::LeftButton); // into the folder just made
        EXPECT_EQ(asked(folderQuestion).size(), 1);
        EXPECT_FALSE(dialog->isVisible()); // done: the dialog closed
        const QString file = QDir(offered).filePath(output::AllPagesFileName());
        ASSERT_TRUE(QFileInfo::exists(file));
        // A size of zero tells this file apart from any file written again later.
        QFile::resize(file, 0); // marks the first export's file
        prompts.Cancel();       // No to replacing: nothing is written
        // Runs the same export a second time without the dialog. The file now exists, so the
        // replace question comes first.
        exporter->DoExport();   // the same run again, as from the dialog opened anew
        EXPECT_EQ(QFileInfo(file).size(), 0);
        // Still one folder question: an export refused at the replace question does not ask about
        // the folder.
        EXPECT_EQ(asked(folderQuestion).size(), 1);
        prompts.Yes().Cancel(); // Yes to replacing, then not opening the folder
        exporter->DoExport();
        EXPECT_GT(QFileInfo(file).size(), 0);
        EXPECT_EQ(asked(folderQuestion).size(), 2);
        // Each scripted answer was used up, so every question came in the expected order.
        EXPECT_TRUE(prompts.AllAnswered());
        exporter->reject();
    });
    qputenv("HOME", home);
    // An unset variable is unset again rather than set to an empty value.
    if (config.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", config);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // Two replace questions: the No and the Yes.
    const QStringList questions = asked(replaceQuestion);
    ASSERT_EQ(questions.size(), 2);
    // The question names the folder with native separators and the file name it would replace.
    EXPECT_TRUE(questions[0].contains(QDir::toNativeSeparators(offered)) &&
                questions[0].contains(output::AllPagesFileName()))
        << questions[0].toStdString();
}

// All pages in one PDF go into the file the user names (".pdf" added); a name that is not a
// plain file name in the folder is refused with a message and nothing is written.
TEST_F(OutputDialogs, ExportWritesTheOnePdfUnderTheNameTyped) {
    const QString folder = dir.filePath(QStringLiteral("named"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // A parent path, a subfolder, a leading dot and a '?' character. Each should be refused.
    const QString refused[] = {QStringLiteral("../Shipment"), QStringLiteral("a/b.pdf"),
                               QStringLiteral(".hidden"), QStringLiteral("what?.pdf")};
    WithModal(window->Action(QStringLiteral("Act_ExportPic")), [&](QWidget* dialog) {
        auto* exporter = qobject_cast<TForm_ExportToFile*>(dialog);
        ASSERT_NE(exporter, nullptr);
        Child<QComboBox>(dialog, "CBox_Format")->setCurrentIndex(0); // PDF
        Child<QLineEdit>(dialog, "Edt_Path")->setText(folder);
        auto* name = Child<QLineEdit>(dialog, "Edt_PdfName");
        // The name field shows only when all pages go into one PDF.
        EXPECT_FALSE(name->isVisible()); // only in the all-pages mode
        Child<QRadioButton>(dialog, "RBtn_AllPage1File")->setChecked(true);
        EXPECT_TRUE(name->isVisible());
        EXPECT_EQ(name->text(), output::AllPagesFileName());
        for (const QString& bad : refused) {
            SCOPED_TRACE(bad.toStdString());
            name->setText(bad);
            QTest::mouseClick(Child<QPushButton>(dialog, "Btn_Do"), Qt::LeftButton);
            ASSERT_FALSE(errors.isEmpty());
            // Each refusal adds an error that quotes the name typed.
            EXPECT_TRUE(errors.last().contains(bad)) << errors.last().toStdString();
            EXPECT_TRUE(dialog->isVisible());
        }
        // The surrounding spaces are trimmed and ".pdf" is added, giving "Shipment 12.pdf".
        name->setText(QStringLiteral(" Shipment 12 "));
        QTest::mouseClick(Child<QPushButton>(dialog, "Btn_Do"), Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible());
    });
    // One error for each refused name, and none for the good one.
    EXPECT_EQ(errors.size(), qsizetype(std::size(refused)));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("Shipment 12.pdf")});
    EXPECT_GE(PdfPages(QDir(folder).filePath(QStringLiteral("Shipment 12.pdf"))), 1);
    // "../Shipment" would have landed in the temporary folder itself, so that folder is checked to
    // hold no PDF either.
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty());
}

TEST_F(OutputDialogs, ExportIntoMissingFolderSaysWhy) {
    const QString folder = dir.filePath(QStringLiteral("missing/folder"));
    const QStringList& shown = prompts.Errors;
    WithModal(window->Action(QStringLiteral("Act_ExportPic")), [&](QWidget* dialog) {
        auto* exporter = qobject_cast<TForm_ExportToFile*>(dialog);
        ASSERT_NE(exporter, nullptr);
        Child<QLineEdit>(dialog, "Edt_Path")->setText(folder);
        // The folder is missing, so the export fails with an error.
        QTest::mouseClick(Child<QPushButton>(dialog, "Btn_Do"), Qt::LeftButton);
        // After the failure the button is back to Export and the format can be changed again.
        EXPECT_EQ(Child<QPushButton>(dialog, "Btn_Do")->text(), QStringLiteral("Export"));
        EXPECT_TRUE(Child<QComboBox>(dialog, "CBox_Format")->isEnabled());
        exporter->reject();
    });
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(folder)) << shown[0].toStdString();
    EXPECT_EQ(FolderQuestions(), 0);
    // Unlike the folder the dialog offers, a folder the user typed is not created.
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// Print in the preview opens the print dialog on the printer and labels of the preview: a
// cancel there returns to the preview with nothing printed, Print prints, reports what it did
// and closes the preview.
TEST_F(OutputDialogs, PrintFromPreviewAsksWithThePrintDialogAndReportsTheResult) {
    // The raw pointer stays valid after ownership moves into the backend, so the test can still
    // read the jobs it received.
    auto owned = TwoPrinters();
    strellis::testing::TFakePrinters* printers = owned.get();
    SetPrinterBackend(std::move(owned));
    Printer().Refresh();
    QStringList askedWith; // printer shown by each print dialog opened from the preview
    bool previewOpenAfterCancel = false;
    bool previewClosedAfterPrint = false;
    WithModal(window->Action(QStringLiteral("Act_Preview")), [&](QWidget* dialog) {
        auto* list = Child<QComboBox>(dialog, "CBox_Printers");
        ASSERT_EQ(list->count(), 2);
        // Index 1 is "Label Printer". The preview should carry this choice into the print dialog
        // it opens.
        list->setCurrentIndex(1);
        // Rows 1 to 3, so the preview holds three labels.
        ChooseRows(dialog, 1, 3);
        QTimer::singleShot(0, [&] {
            // A QPointer turns null if the preview is deleted once printing ends, so the checks
            // below do not touch a deleted widget.
            QPointer<TForm_Preview> preview =
                qobject_cast<TForm_Preview*>(QApplication::activeModalWidget());
            ASSERT_NE(preview, nullptr);
            EXPECT_EQ(preview->LabelsShown(), 3);
            // Each answer runs on the print dialog that Print in the preview opens.
            for (const bool print : {false, true}) {
                // `print` is captured by value because the loop variable changes. This call fires
                // inside the print dialog that the next click opens.
                QTimer::singleShot(0, [&, print] {
                    QWidget* asked = QApplication::activeModalWidget();
                    ASSERT_NE(asked, nullptr);
                    ASSERT_EQ(asked->objectName(), QStringLiteral("Form_Output"));
                    EXPECT_TRUE(Child<QPushButton>(asked, "Btn_Print")->isVisible());
                    askedWith << Child<QComboBox>(asked, "CBox_Printers")->currentText();
                    QTest::mouseClick(Child<QPushButton>(asked, print ? "Btn_Print" : "Btn_Cancel"),
                                      Qt::LeftButton);
                });
                // The click opens the print dialog and returns once that dialog is closed.
                QTest::mouseClick(Child<QPushButton>(preview, "Btn_Print"), Qt::LeftButton);
                // After the cancel, the preview must still be open and no job may have been sent.
                if (!print)
                    previewOpenAfterCancel =
                        preview && preview->isVisible() && printers->Jobs.isEmpty();
            }
            // After printing, the preview has either closed or been deleted.
            previewClosedAfterPrint = !preview || !preview->isVisible();
        });
        QTest::mouseClick(Child<QPushButton>(dialog, "Btn_Preview"), Qt::LeftButton);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(askedWith, (QStringList{"Label Printer", "Label Printer"}));
    EXPECT_TRUE(previewOpenAfterCancel);
    EXPECT_TRUE(previewClosedAfterPrint);
    ASSERT_EQ(printers->Jobs.size(), 1);
    EXPECT_EQ(printers->Jobs[0].Printer, QStringLiteral("Label Printer"));
    // The printer chosen in the preview is kept in the page options.
    EXPECT_EQ(page->CurPrinterName(), QStringLiteral("Label Printer"));
    EXPECT_EQ(results,
              QStringList{QStringLiteral("Printed 3 labels on the printer Label Printer.")});
    EXPECT_EQ(FolderQuestions(), 0); // only printing into a file asks about the folder
}

TEST_F(OutputDialogs, PrinterSetupShowsThePrinterWithThePaperOfTheLabel) {
    // No printer: nothing to set up.
    WithModal(window->Action(QStringLiteral("Act_Print")), [&](QWidget* dialog) {
        // With no printers installed there is nothing to set up.
        EXPECT_FALSE(Child<QPushButton>(dialog, "Btn_PrinterSetup")->isEnabled());
        QTest::mouseClick(Child<QPushButton>(dialog, "Btn_Cancel"), Qt::LeftButton);
    });

    // Installs the two fake printers. Only the printer list is refreshed.
    SetPrinterBackend(TwoPrinters());
    Printer().Refresh();
    // The example's sheet lies on A4 in portrait.
    ASSERT_NEAR(page->GetPaperWidthInMM(), 210, 0.1);
    ASSERT_NEAR(page->GetPaperHeightInMM(), 297, 0.1);
    ASSERT_EQ(page->Orientation(), poPortrait);
    QStringList shown;
    bool setupEnabled = false;
    WithModal(window->Action(QStringLiteral("Act_Print")), [&](QWidget* dialog) {
        // Selects the second printer, "Label Printer".
        Child<QComboBox>(dialog, "CBox_Printers")->setCurrentIndex(1);
        auto* setup = Child<QPushButton>(dialog, "Btn_PrinterSetup");
        setupEnabled = setup->isEnabled();
        QDir().mkpath(QStringLiteral(STRELLIS_TEST_ARTIFACTS));
        EXPECT_TRUE(
            dialog->grab().save(QStringLiteral(STRELLIS_TEST_ARTIFACTS "/print-dialog.png")));
        // Fires inside the printer setup dialog's loop once the click below opens it.
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            EXPECT_EQ(modal->objectName(), QStringLiteral("Dlg_PrinterSetup"));
            // Reads the printer's name, driver, port and resolution, in that order.
            for (const char* name : {"Lab_PrinterName", "Lab_PrinterDriver", "Lab_PrinterPort",
                                     "Lab_PrinterResolution"})
                shown << Child<QLabel>(modal, name)->text();
            auto* paper = Child<QComboBox>(modal, "CBox_Paper");
            // Then the paper's name and its size, which come from the label's sheet.
            shown << paper->currentText() << Child<QLabel>(modal, "Lab_PaperSizeValue")->text();
            // Paper and orientation follow the label setup here.
            EXPECT_FALSE(paper->isEnabled());
            EXPECT_TRUE(Child<QRadioButton>(modal, "RBtn_Portrait")->isChecked());
            EXPECT_FALSE(Child<QRadioButton>(modal, "RBtn_Landscape")->isEnabled());
            QTest::mouseClick(Child<QPushButton>(modal, "Btn_OK"), Qt::LeftButton);
        });
        QTest::mouseClick(setup, Qt::LeftButton);
        // Closing the setup dialog returns to the print dialog, which stays open.
        EXPECT_TRUE(dialog->isVisible()); // back in the print dialog
        QTest::mouseClick(Child<QPushButton>(dialog, "Btn_Cancel"), Qt::LeftButton);
    });
    EXPECT_TRUE(setupEnabled);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Label Printer"), QStringLiteral("Acme"),
                                  QStringLiteral("usb://b"), QStringLiteral("600 dpi"),
                                  QStringLiteral("A4"), QStringLiteral("210.0 x 297.0 mm")}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(OutputDialogs, StopEndsExportAfterCurrentLabel) {
    const QString folder = dir.filePath(QStringLiteral("stopped"));
    ASSERT_TRUE(QDir().mkpath(folder));
    WithModal(window->Action(QStringLiteral("Act_ExportPic")), [&](QWidget* dialog) {
        auto* exporter = qobject_cast<TForm_ExportToFile*>(dialog);
        ASSERT_NE(exporter, nullptr);
        // Index 4 is BMP. At 20 dpi each image is small, yet the 50000 copies keep the export
        // running.
        Child<QComboBox>(dialog, "CBox_Format")->setCurrentIndex(4); // BMP
        Child<QSpinBox>(dialog, "SEdt_ExportDPI")->setValue(20);
        Child<QRadioButton>(dialog, "RBtn_DupeCopies")->setChecked(true);
        Child<QSpinBox>(dialog, "SEdit_Quantity")->setValue(50000);
        Child<QLineEdit>(dialog, "Edt_Path")->setText(folder);
        auto* run = Child<QPushButton>(dialog, "Btn_Do");
        // Fires 50 ms into the export, while the click below is still running it. During the run
        // the button reads Stop, and pressing it again ends the export.
        QTimer::singleShot(50, [&] {
            EXPECT_EQ(run->text(), QStringLiteral("Stop"));
            EXPECT_FALSE(Child<QComboBox>(dialog, "CBox_Format")->isEnabled());
            QTest::mouseClick(run, Qt::LeftButton);
        });
        // Returns only after the export has stopped.
        QTest::mouseClick(run, Qt::LeftButton);
        EXPECT_EQ(run->text(), QStringLiteral("Export"));
        EXPECT_TRUE(exporter->LastResult().Stopped);
        EXPECT_GT(exporter->LastResult().Labels, 0);
        // Stopped between the first and the last label.
        EXPECT_LT(exporter->LastResult().Labels, 50000);
        exporter->reject();
    });
    // A stopped export still asks once about opening the folder.
    EXPECT_EQ(FolderQuestions(), 1);
}

} // namespace
} // namespace strellis::design

namespace strellis::design {
namespace {

// Answers the list of findings once it shows: `proceed` presses "... anyway", else Cancel.
// Returns the texts of the list's rows through `seen`.
void AnswerFindings(bool proceed, QStringList& seen) {
    // Polls up to 500 times, 10 ms apart. Any other modal widget is skipped, since the print or
    // export dialog stays the active modal one until the findings list shows.
    QTimer::singleShot(0, [proceed, &seen] {
        QWidget* modal = nullptr;
        for (int i = 0; i < 500; ++i) {
            modal = QApplication::activeModalWidget();
            if (modal && modal->objectName() == QLatin1String("Form_Findings"))
                break;
            // Reset on each pass, so a loop that runs out leaves null and the ASSERT fires.
            modal = nullptr;
            QTest::qWait(10);
        }
        ASSERT_NE(modal, nullptr) << "no list of findings";
        auto* list = Child<QTreeWidget>(modal, "Findings");
        QDir().mkpath(QStringLiteral(STRELLIS_TEST_ARTIFACTS));
        modal->grab().save(QStringLiteral(STRELLIS_TEST_ARTIFACTS "/findings-dialog.png"));
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list->topLevelItem(i);
            // Each row's first four columns are joined with '|', for example "2|Barcode
            // 1|5901234123458|...".
            seen << QStringLiteral("%1|%2|%3|%4")
                        .arg(item->text(0), item->text(1), item->text(2), item->text(3));
        }
        // The buttons are found by their object names, "Proceed" and "Cancel".
        QTest::mouseClick(Child<QPushButton>(modal, proceed ? "Proceed" : "Cancel"),
                          Qt::LeftButton);
    });
}

TEST_F(OutputDialogs, PrintAndExportShowWhatWouldBeWrongFirst) {
    // A price label whose second record has a wrong check digit.
    ASSERT_TRUE(
        window->OpenFile(QStringLiteral(STRELLIS_SOURCE_DIR "/examples/price-labels.kzt7")));
    // Column 3 of record 2 gets the barcode value that the check below expects to be reported.
    window->Project().Table().SetCell(3, 2, QStringLiteral("5901234123458"));
    const QString file = dir.filePath(QStringLiteral("prices.pdf"));
    // Cancel runs first, so the file-exists check on that pass cannot see a file left by the
    // proceed pass.
    for (const bool proceed : {false, true}) {
        SCOPED_TRACE(proceed ? "print anyway" : "cancel");
        QStringList seen;
        WithModal(window->Action(QStringLiteral("Act_Print")), [&](QWidget* dialog) {
            Child<QRadioButton>(dialog, "RBtn_AllRows")->setChecked(true);
            Child<QLineEdit>(dialog, "Edt_Filename")->setText(file);
            AnswerFindings(proceed, seen);
            QTest::mouseClick(Child<QPushButton>(dialog, "Btn_Print"), Qt::LeftButton);
        });
        // Only the changed record is reported.
        ASSERT_EQ(seen.size(), 1) << seen.join('\n').toStdString();
        EXPECT_TRUE(seen[0].startsWith("2|Barcode 1|5901234123458|")) << seen[0].toStdString();
        EXPECT_EQ(QFileInfo::exists(file), proceed);
    }
    // The current record is shown again afterwards.
    EXPECT_EQ(window->Project().Table().CurrentRow(), 1);

    const QString folder = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QStringList seen;
    WithModal(window->Action(QStringLiteral("Act_ExportPic")), [&](QWidget* dialog) {
        Child<QRadioButton>(dialog, "RBtn_AllRows")->setChecked(true);
        Child<QLineEdit>(dialog, "Edt_Path")->setText(folder);
        // Cancelling the findings leaves the export dialog open, so it is closed with its own
        // Cancel.
        AnswerFindings(false, seen);
        QTest::mouseClick(Child<QPushButton>(dialog, "Btn_Do"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>(dialog, "Btn_Cancel"), Qt::LeftButton);
    });
    EXPECT_EQ(seen.size(), 1);
    // A cancelled export writes nothing.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

TEST_F(OutputDialogs, CheckLabelsListsWhatWouldBeWrong) {
    // The address labels are right: the command says so.
    WithModal(window->Action(QStringLiteral("Act_CheckLabels")), [&](QWidget* dialog) {
        ASSERT_EQ(dialog->objectName(), QStringLiteral("Form_Findings"));
        // Labels without findings get a summary line and no list.
        EXPECT_TRUE(Child<QLabel>(dialog, "Summary")->text().contains("every label matches"));
        EXPECT_FALSE(Child<QTreeWidget>(dialog, "Findings")->isVisible());
        QTest::mouseClick(Child<QPushButton>(dialog, "Close"), Qt::LeftButton);
    });
    ASSERT_TRUE(
        window->OpenFile(QStringLiteral(STRELLIS_SOURCE_DIR "/examples/price-labels.kzt7")));
    // Record 3 gets "ABC" in column 3, which should be the single finding.
    window->Project().Table().SetCell(3, 3, QStringLiteral("ABC"));
    WithModal(window->Action(QStringLiteral("Act_CheckLabels")), [&](QWidget* dialog) {
        auto* list = Child<QTreeWidget>(dialog, "Findings");
        ASSERT_EQ(list->topLevelItemCount(), 1);
        // The first column of the finding holds the record number and the third holds the value.
        EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("3"));
        EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("ABC"));
        QTest::mouseClick(Child<QPushButton>(dialog, "Close"), Qt::LeftButton);
    });
}

} // namespace
} // namespace strellis::design
