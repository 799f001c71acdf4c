// The printer profile dialog through its real controls: reached from the print dialog and the
// label setup, stored in the window's settings file, refusing values out of range, moving what
// the designer prints, and printing the calibration label.

#include "app/settings/printer_profiles.h"
#include "design/dialogs/output/output_commands.h"
#include "design/dialogs/output/printer_profile_dialog.h"
#include "design/dialogs/stock/label_setup_run.h"
#include "design/mainwindow/main_window.h"
#include "graphics/units.h"
#include "layout/page_options.h"
#include "layout/printers.h"
#include "model/document.h"
#include "support/fake_printers.h"
#include "support/pdf_info.h"
#include "support/process_run.h"
#include "support/scripted_prompts.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace strellis::design {
namespace {

using strellis::testing::TFakePrinters;

std::unique_ptr<TFakePrinters> TwoPrinters() {
    auto fake = std::make_unique<TFakePrinters>();
    // Both printers share one A4 paper list and the same mode, so they differ only by name and
    // URI, and the tests tell them apart by name alone.
    const TPaperList papers{{false, 9, QStringLiteral("A4"), poPortrait, 297, 210}};
    fake->Installed = {
        {{QStringLiteral("Office Laser"), QStringLiteral("Acme"), QStringLiteral("ipp://a")},
         strellis::testing::ModeWithPaper(9),
         papers,
         0},
        {{QStringLiteral("Label Printer"), QStringLiteral("Acme"), QStringLiteral("usb://b")},
         strellis::testing::ModeWithPaper(9),
         papers,
         0},
    };
    // Office Laser is the default, so any path that should reach Label Printer has to pick it by
    // name in the printer combo box.
    fake->DefaultName = QStringLiteral("Office Laser");
    return fake;
}

// A profile of nothing but its printer: every value at its default.
TPrinterProfile Plain(const QString& printer) {
    TPrinterProfile profile;
    profile.Printer = printer;
    return profile;
}

// A missing child records a non-fatal failure that names it but still returns null, and a null
// window also gives null, so the caller's next use of the pointer is where the test stops.
template <typename T> T* Child(QWidget* window, const char* name) {
    T* child = window ? window->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Waits for the next modal window other than `under` and runs `answer` on it.
void OnNextModal(QWidget* under, std::function<void(QWidget*)> answer) {
    // The zero-delay timer runs once the event loop turns, which is inside the modal loop that the
    // caller's next blocking call starts. Polling 200 times at 10 ms allows about two seconds for
    // the modal window to appear, and qWait keeps events flowing meanwhile.
    QTimer::singleShot(0, [under, answer] {
        QWidget* modal = nullptr;
        for (int i = 0; i < 200; ++i) {
            modal = QApplication::activeModalWidget();
            // Skipping `under` lets a handler wait for a dialog opened from inside another modal
            // dialog. That parent dialog is itself the active modal widget until its child
            // appears.
            if (modal && modal != under)
                break;
            modal = nullptr;
            QTest::qWait(10);
        }
        // ASSERT inside the lambda only returns from the lambda, so `answer` is skipped and the
        // failure is recorded against the running test.
        ASSERT_NE(modal, nullptr);
        answer(modal);
    });
}

// The leftmost dark column and topmost dark row of the first page of a PDF, at 150 dpi.
QPoint DarkCorner(const QByteArray& pdf, const QString& folder, const QString& name) {
    const QString file = QDir(folder).filePath(name + ".pdf");
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(pdf);
    out.close();
    // The -singlefile flag makes pdftoppm write `name.png` without a page suffix, which is the
    // path read below. Pages -f 1 -l 1 limit the render to the first page.
    EXPECT_EQ(
        strellis::testing::RunProgram("pdftoppm", {"-r", "150", "-png", "-singlefile", "-f", "1",
                                                   "-l", "1", file, QDir(folder).filePath(name)})
            .status,
        0);
    const QImage page =
        QImage(QDir(folder).filePath(name + ".png")).convertToFormat(QImage::Format_RGB32);
    EXPECT_FALSE(page.isNull());
    // The corner starts at (width, height), and a page with no pixel darker than gray 128 returns
    // it unchanged. Otherwise each coordinate is the minimum over all dark pixels, taken
    // separately, so x and y may come from different pixels.
    QPoint corner(page.width(), page.height());
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128) {
                corner.setX(std::min(corner.x(), x));
                corner.setY(std::min(corner.y(), y));
            }
    return corner;
}

class ProfileDialog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Pointing the XDG data folder into the temporary directory keeps whatever the application
        // writes there inside this test's folder.
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
        auto owned = TwoPrinters();
        // The raw pointer is kept before ownership moves to the backend so tests can read the
        // fake's recorded Jobs. TearDown destroys the window before clearing the backend, and
        // after that the pointer is no longer used.
        printers = owned.get();
        SetPrinterBackend(std::move(owned));
        window = std::make_unique<TForm_Main>(dir.filePath(QStringLiteral("settings.conf")));
        InstallOutputDialogs(*window);
        InstallLabelSetup(*window);
        prompts.Modal = false;
        SetPrompts(window.get(), &prompts);
        window->resize(1100, 750);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(
            window->OpenFile(QStringLiteral(STRELLIS_SOURCE_DIR "/examples/address-labels.kzt7")));
    }
    void TearDown() override {
        window->close();
        window.reset();
        SetPrinterBackend(nullptr);
    }
    // A fresh QSettings on the window's settings file reads back what the dialogs saved. The
    // result is empty when no profile exists for that printer name.
    std::optional<TPrinterProfile> Stored(const QString& printer) {
        QSettings store(window->SettingsPath(), QSettings::IniFormat);
        return app::LoadPrinterProfile(store, printer);
    }
    // Prints the first record on "Label Printer" through the print dialog; `before` runs in
    // the dialog first.
    void PrintFirstRecord(const std::function<void(QWidget*)>& before = {}) {
        QAction* print = window->Action(QStringLiteral("Act_Print"));
        // Capturing by reference relies on trigger() returning only after the print dialog is
        // done, which the callers also need because they count Jobs right after.
        OnNextModal(window.get(), [&](QWidget* dialog) {
            ASSERT_EQ(dialog->objectName(), QStringLiteral("Form_Output"));
            Child<QComboBox>(dialog, "CBox_Printers")->setCurrentText("Label Printer");
            if (before)
                before(dialog);
            // Limiting the range to record 1 makes every job print the same single label, so two
            // jobs can be compared pixel for pixel.
            Child<QRadioButton>(dialog, "RBtn_RowRange")->setChecked(true);
            Child<QSpinBox>(dialog, "SEdit_From")->setValue(1);
            Child<QSpinBox>(dialog, "SEdit_To")->setValue(1);
            QTest::mouseClick(Child<QPushButton>(dialog, "Btn_Print"), Qt::LeftButton);
        });
        print->trigger();
    }

    QTemporaryDir dir;
    std::unique_ptr<TForm_Main> window;
    TFakePrinters* printers = nullptr;
    strellis::testing::TScriptedPrompts prompts;
};

TEST_F(ProfileDialog, ProfileEditedFromThePrintDialogIsStoredAndMovesThePrint) {
    // The first job uses no profile and serves as the baseline that the profiled job is measured
    // against.
    PrintFirstRecord();
    ASSERT_EQ(printers->Jobs.size(), 1);

    bool shown = false;
    PrintFirstRecord([&](QWidget* output) {
        // This handler is registered before clicking Btn_PrinterProfile because the click blocks
        // inside the profile dialog's modal loop. The handler must already be queued to answer it.
        OnNextModal(output, [&](QWidget* dialog) {
            ASSERT_EQ(dialog->objectName(), QStringLiteral("Form_PrinterProfile"));
            shown = true;
            EXPECT_EQ(Child<QComboBox>(dialog, "CBox_ProfilePrinter")->currentText(),
                      QStringLiteral("Label Printer"));
            Child<QDoubleSpinBox>(dialog, "SEdit_OffsetX")->setValue(3);
            Child<QDoubleSpinBox>(dialog, "SEdit_OffsetY")->setValue(2);
            Child<QDoubleSpinBox>(dialog, "SEdit_ScaleY")->setValue(0.995);
            Child<QSpinBox>(dialog, "SEdit_Dpi")->setValue(203);
            Child<QSpinBox>(dialog, "SEdit_Darkness")->setValue(-5);
            Child<QSpinBox>(dialog, "SEdit_Speed")->setValue(4);
            auto* reduction = Child<QSpinBox>(dialog, "SEdit_BarReduction");
            reduction->setValue(2);
            // The suffix follows the count, so 2 reads "2 dots" and 1 reads "1 dot".
            EXPECT_EQ(reduction->text(), QStringLiteral("2 dots"));
            reduction->setValue(1);
            EXPECT_EQ(reduction->text(), QStringLiteral("1 dot"));
            // Per the expected profile below, media index 2 is stored as Continuous and language
            // index 1 as Zpl.
            Child<QComboBox>(dialog, "CBox_Media")->setCurrentIndex(2);
            Child<QComboBox>(dialog, "CBox_Language")->setCurrentIndex(1);
            Child<QLineEdit>(dialog, "Edt_DefaultStock")->setText("Thermal rolls/100 x 50 mm");
            QDir().mkpath(QStringLiteral(STRELLIS_TEST_ARTIFACTS));
            dialog->grab().save(QStringLiteral(STRELLIS_TEST_ARTIFACTS "/printer-profile.png"));
            QTest::mouseClick(Child<QPushButton>(dialog, "Btn_OK"), Qt::LeftButton);
        });
        QTest::mouseClick(Child<QPushButton>(output, "Btn_PrinterProfile"), Qt::LeftButton);
        EXPECT_TRUE(output->isVisible()); // back in the print dialog
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(prompts.Errors.isEmpty()) << prompts.Errors.join('\n').toStdString();

    TPrinterProfile expected;
    expected.Printer = QStringLiteral("Label Printer");
    expected.OffsetXmm = 3;
    expected.OffsetYmm = 2;
    expected.ScaleY = 0.995;
    expected.Dpi = 203;
    expected.Darkness = -5;
    expected.Speed = 4;
    // Only the last value set on the spin box, 1, is expected to be stored.
    expected.BarReductionDots = 1;
    expected.Media = TMediaKind::Continuous;
    expected.Language = TPrinterLanguage::Zpl;
    expected.DefaultStock = QStringLiteral("Thermal rolls/100 x 50 mm");
    // The lower-case name still finds the profile saved under "Label Printer", so the test expects
    // lookup to ignore case. The next check confirms no profile was made for the other printer.
    EXPECT_EQ(Stored(QStringLiteral("label printer")), expected);
    EXPECT_FALSE(Stored(QStringLiteral("Office Laser")).has_value());

    // The second job went through the profile: the same label 3 mm right and about 2 mm down.
    ASSERT_EQ(printers->Jobs.size(), 2);
    const QPoint plain = DarkCorner(printers->Jobs[0].Pdf, dir.path(), "plain");
    const QPoint moved = DarkCorner(printers->Jobs[1].Pdf, dir.path(), "moved");
    // At 150 dpi one millimetre is about 5.9 px, so the 3 mm offset expects a shift of about 17.7
    // px, within 2 px.
    const double dotsPerMm = 150 / 25.4;
    EXPECT_NEAR(moved.x() - plain.x(), 3 * dotsPerMm, 2);
    // The vertical scale applies to the baseline position before the offset is added. For example,
    // plain.y = 300 gives 298.5 + 11.8 = 310.3, so the expected shift is about 10.3 px.
    EXPECT_NEAR(moved.y() - plain.y(), (plain.y() * 0.995 + 2 * dotsPerMm) - plain.y(), 2);
}

TEST_F(ProfileDialog, ValuesOutOfRangeAreRefusedAndTheDialogStaysOpen) {
    // The dialog is built directly and shown without exec(), so clicking OK returns at once and
    // its visibility can be checked afterwards.
    TForm_PrinterProfile dialog(window->SettingsPath(), QStringLiteral("Label Printer"),
                                window.get());
    dialog.show();
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* says;
    } cases[] = {
        {"no printer",
         [&] { Child<QComboBox>(&dialog, "CBox_ProfilePrinter")->setCurrentText("  "); },
         "no printer name"},
        {"resolution", [&] { Child<QSpinBox>(&dialog, "SEdit_Dpi")->setValue(50); },
         "resolution must be from 72"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again from a plain profile so a change made by an earlier case cannot
        // cause or hide this case's error.
        dialog.SetProfile(Plain(QStringLiteral("Label Printer")));
        c.change();
        prompts.Errors.clear();
        QTest::mouseClick(Child<QPushButton>(&dialog, "Btn_OK"), Qt::LeftButton);
        ASSERT_EQ(prompts.Errors.size(), 1);
        EXPECT_TRUE(prompts.Errors[0].contains(QLatin1String(c.says)))
            << prompts.Errors[0].toStdString();
        EXPECT_TRUE(dialog.isVisible());
    }
    QSettings store(window->SettingsPath(), QSettings::IniFormat);
    // No stored profile names means neither refused OK wrote anything to the settings file.
    EXPECT_TRUE(app::PrinterProfileNames(store).isEmpty());
}

TEST_F(ProfileDialog, CalibrationLabelFromTheLabelSetupGoesToAFileForARawPrinter) {
    const TPageOptions& page = *window->Document()->PageOptions();
    // The label size is converted from the document's own unit into millimetres, which is the unit
    // the calibration spin boxes are compared in.
    const double labelW = ConvertUnit(page.UnitType(), Millimeter, float(page.LabelWidth()));
    const double labelH = ConvertUnit(page.UnitType(), Millimeter, float(page.LabelHeight()));
    const QString file = dir.filePath(QStringLiteral("calibration.pdf"));
    // The queued answer supplies the file path for the save prompt that a printer not in the
    // fake's installed list leads to.
    prompts.Answer(file);
    bool reached = false;
    OnNextModal(window.get(), [&](QWidget* setup) {
        ASSERT_EQ(setup->objectName(), QStringLiteral("Form_LabelSetup"));
        OnNextModal(setup, [&](QWidget* dialog) {
            ASSERT_EQ(dialog->objectName(), QStringLiteral("Form_PrinterProfile"));
            reached = true;
            // The label's own size is offered.
            EXPECT_NEAR(Child<QDoubleSpinBox>(dialog, "SEdit_CalWidth")->value(), labelW, 0.1);
            EXPECT_NEAR(Child<QDoubleSpinBox>(dialog, "SEdit_CalHeight")->value(), labelH, 0.1);
            auto* name = Child<QComboBox>(dialog, "CBox_ProfilePrinter");
            // Selecting all first makes the typed text replace the preset printer name rather than
            // append to it.
            name->lineEdit()->selectAll();
            QTest::keyClicks(name->lineEdit(), QStringLiteral("socket://10.1.1.5:9100"));
            Child<QDoubleSpinBox>(dialog, "SEdit_OffsetX")->setValue(1.5);
            QTest::mouseClick(Child<QPushButton>(dialog, "Btn_PrintCalibration"), Qt::LeftButton);
            QTest::mouseClick(Child<QPushButton>(dialog, "Btn_Cancel"), Qt::LeftButton);
        });
        QTest::mouseClick(Child<QPushButton>(setup, "Btn_PrinterProfile"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>(setup, "Btn_Cancel"), Qt::LeftButton);
    });
    window->Action(QStringLiteral("Act_Setup"))->trigger();
    ASSERT_TRUE(reached);
    EXPECT_TRUE(prompts.Errors.isEmpty()) << prompts.Errors.join('\n').toStdString();
    EXPECT_TRUE(prompts.AllAnswered());
    ASSERT_TRUE(QFile::exists(file));
    const auto info = strellis::testing::ReadPdfInfo(file);
    EXPECT_EQ(info.Pages, 1);
    // The page size in points is mm / 25.4 × 72, so a 100 mm label would give about 283.5 pt,
    // within half a point.
    EXPECT_NEAR(info.WidthPt, labelW / 25.4 * 72, 0.5);
    EXPECT_NEAR(info.HeightPt, labelH / 25.4 * 72, 0.5);
    EXPECT_TRUE(printers->Jobs.isEmpty()); // not sent to an installed printer
    // Exactly one information message is expected, naming the written file.
    EXPECT_EQ(prompts.Messages,
              QStringList{QStringLiteral("The calibration label was written to %1.").arg(file)});
    // Cancelled: the values used for the label are not kept.
    EXPECT_FALSE(Stored(QStringLiteral("socket://10.1.1.5:9100")).has_value());
}

TEST_F(ProfileDialog, CalibrationLabelGoesToAnInstalledPrinterAndRemoveForgetsTheProfile) {
    TPrinterProfile stored;
    stored.Printer = QStringLiteral("Label Printer");
    stored.OffsetYmm = 4;
    {
        QSettings store(window->SettingsPath(), QSettings::IniFormat);
        // SavePrinterProfile is expected to return an empty string on success. The inner scope
        // destroys this QSettings before the dialog opens the same file.
        ASSERT_EQ(app::SavePrinterProfile(store, stored), QString());
    }
    TForm_PrinterProfile dialog(window->SettingsPath(), QStringLiteral("Label Printer"),
                                window.get());
    dialog.show();
    // The dialog is expected to load the stored profile for the printer it was opened with.
    EXPECT_EQ(dialog.Profile(), stored);
    Child<QDoubleSpinBox>(&dialog, "SEdit_CalWidth")->setValue(60);
    Child<QDoubleSpinBox>(&dialog, "SEdit_CalHeight")->setValue(40);
    QTest::mouseClick(Child<QPushButton>(&dialog, "Btn_PrintCalibration"), Qt::LeftButton);
    ASSERT_EQ(printers->Jobs.size(), 1);
    EXPECT_EQ(printers->Jobs[0].Printer, QStringLiteral("Label Printer"));
    EXPECT_EQ(printers->Jobs[0].Title, QStringLiteral("Calibration label"));
    const QString pdf = dir.filePath("job.pdf");
    QFile out(pdf);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(printers->Jobs[0].Pdf);
    out.close();
    const auto info = strellis::testing::ReadPdfInfo(pdf);
    // The 60 × 40 mm calibration size gives about 170.1 × 113.4 pt, which shows the dialog's own
    // size fields drive the calibration page rather than the document's label size.
    EXPECT_NEAR(info.WidthPt, 60 / 25.4 * 72, 0.5);
    EXPECT_NEAR(info.HeightPt, 40 / 25.4 * 72, 0.5);

    // The queued yes answers the removal confirmation. AllAnswered then shows the dialog asked
    // exactly that question.
    prompts.Yes();
    QTest::mouseClick(Child<QPushButton>(&dialog, "Btn_RemoveProfile"), Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_FALSE(Stored(QStringLiteral("Label Printer")).has_value());
    // After removal, the dialog falls back to a plain profile for the same printer, with every
    // other value at its default.
    EXPECT_EQ(dialog.Profile(), Plain(QStringLiteral("Label Printer")));
    EXPECT_TRUE(prompts.Errors.isEmpty()) << prompts.Errors.join('\n').toStdString();
}

} // namespace
} // namespace strellis::design
