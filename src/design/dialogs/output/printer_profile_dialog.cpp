/*
 * Edits the correction and device settings stored for one printer in an INI settings file, and
 * prints a calibration label with them. The constructor builds the fields and loads the profile of
 * the given printer. LoadStored reads a profile from the file and SetProfile spreads it over the
 * fields; Profile collects the fields back into one TPrinterProfile. OK, Remove and Print
 * calibration label each start from Profile() or the printer text. Each action opens its own
 * QSettings on FSettingsPath, so it sees the file as it stands on disk at that moment.
 */
#include "design/dialogs/output/printer_profile_dialog.h"

#include "app/settings/app_settings.h"
#include "app/settings/printer_profiles.h"
#include "design/mainwindow/main_window.h"
#include "design/widgets/controls.h"
#include "design/widgets/prompts.h"
#include "graphics/units.h"
#include "layout/page_options.h"
#include "layout/printers.h"
#include "output/calibration_label.h"
#include "output/output_job.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

namespace strellis::design {

namespace {

// The "printer's own" setting shown at the bottom of a spin box's range.
constexpr int kOwnDarkness = app::kMinDarkness - 1;
// These values exist only inside the spin boxes: Profile turns a box resting at this minimum into
// TPrinterProfile::kPrinterDefault, and SetProfile turns kPrinterDefault back into it.
constexpr int kOwnSpeed = app::kMinSpeed - 1;

// QDoubleSpinBox::setValue clamps to [low, high] and rounds to `decimals`, so a stored value
// outside the range is shown at the nearest bound.
QDoubleSpinBox* RealEdit(const char* name, double low, double high, int decimals, double step,
                         const QString& suffix, QWidget* parent) {
    auto* edit = Named(new QDoubleSpinBox(parent), name);
    edit->setRange(low, high);
    edit->setDecimals(decimals);
    edit->setSingleStep(step);
    edit->setSuffix(suffix);
    return edit;
}

} // namespace

TForm_PrinterProfile::TForm_PrinterProfile(const QString& settingsPath, const QString& printer,
                                           QWidget* parent)
    : QDialog(parent), FSettingsPath(settingsPath) {
    setObjectName(QStringLiteral("Form_PrinterProfile"));
    setWindowTitle(QStringLiteral("Printer Profile"));
    auto* layout = new QVBoxLayout(this);

    // The printer: installed ones and those with a profile; a raw address may be typed.
    FPrinter = Named(new QComboBox(this), "CBox_ProfilePrinter");
    // Editable so that a raw address not in the list can be typed; NoInsert keeps typed text out
    // of the item list while it still becomes currentText(), which Profile reads.
    FPrinter->setEditable(true);
    FPrinter->setInsertPolicy(QComboBox::NoInsert);
    // Installed printers come first, then profile names not already listed, compared without case:
    // with an installed "Office" and a stored profile "office", only "Office" appears.
    QStringList names = Printer().Printers();
    {
        // The settings object lives only in this block, so the file is read for the names and
        // closed before the rest of the dialog is built.
        QSettings store(FSettingsPath, QSettings::IniFormat);
        for (const QString& name : app::PrinterProfileNames(store))
            if (!names.contains(name, Qt::CaseInsensitive))
                names.append(name);
    }
    FPrinter->addItems(names);
    FPrinter->setToolTip(QStringLiteral("A print queue, or a raw address such as "
                                        "socket://192.168.1.20:9100"));
    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("Printer:"), FPrinter);
    layout->addLayout(top);

    auto* place = new QGroupBox(QStringLiteral("Position and size"), this);
    place->setObjectName(QStringLiteral("Grp_Position"));
    auto* placeForm = new QFormLayout(place);
    // Offsets share one symmetric limit, so a printer can be corrected either way along both axes.
    const double offset = app::kMaxProfileOffsetMm;
    FOffsetX = RealEdit("SEdit_OffsetX", -offset, offset, 2, 0.1, QStringLiteral(" mm"), place);
    FOffsetY = RealEdit("SEdit_OffsetY", -offset, offset, 2, 0.1, QStringLiteral(" mm"), place);
    // Scale factors carry no unit, hence no suffix, and step by 0.001 with four decimals shown.
    FScaleX = RealEdit("SEdit_ScaleX", app::kMinProfileScale, app::kMaxProfileScale, 4, 0.001,
                       QString(), place);
    FScaleY = RealEdit("SEdit_ScaleY", app::kMinProfileScale, app::kMaxProfileScale, 4, 0.001,
                       QString(), place);
    placeForm->addRow(QStringLiteral("Move right by:"), FOffsetX);
    placeForm->addRow(QStringLiteral("Move down by:"), FOffsetY);
    placeForm->addRow(QStringLiteral("Scale across:"), FScaleX);
    placeForm->addRow(QStringLiteral("Scale down:"), FScaleY);
    layout->addWidget(place);

    auto* device = new QGroupBox(QStringLiteral("Printer settings"), this);
    device->setObjectName(QStringLiteral("Grp_PrinterSettings"));
    auto* deviceForm = new QFormLayout(device);
    FLanguage = Named(new QComboBox(device), "CBox_Language");
    // Each item carries its enum value as data, which Profile reads back and SetProfile searches
    // with findData, so the item order can change without touching either.
    FLanguage->addItem(QStringLiteral("PDF through the print system"),
                       int(TPrinterLanguage::Driver));
    FLanguage->addItem(QStringLiteral("ZPL II"), int(TPrinterLanguage::Zpl));
    FMedia = Named(new QComboBox(device), "CBox_Media");
    FMedia->addItem(QStringLiteral("Labels with gaps"), int(TMediaKind::Gap));
    FMedia->addItem(QStringLiteral("Labels with black marks"), int(TMediaKind::BlackMark));
    FMedia->addItem(QStringLiteral("Continuous"), int(TMediaKind::Continuous));
    // Zero is the box's minimum and so shows "Unknown" instead of "0 dpi".
    FDpi = SpinEdit("SEdit_Dpi", 0, app::kMaxProfileDpi, device);
    FDpi->setSpecialValueText(QStringLiteral("Unknown"));
    FDpi->setSuffix(QStringLiteral(" dpi"));
    FDarkness = SpinEdit("SEdit_Darkness", kOwnDarkness, app::kMaxDarkness, device);
    FDarkness->setSpecialValueText(QStringLiteral("Printer's own"));
    FSpeed = SpinEdit("SEdit_Speed", kOwnSpeed, app::kMaxSpeed, device);
    FSpeed->setSpecialValueText(QStringLiteral("Printer's own"));
    FSpeed->setSuffix(QStringLiteral(" in/s"));
    FBarReduction = SpinEdit("SEdit_BarReduction", 0, app::kMaxBarReductionDots, device);
    FBarReduction->setSuffix(QStringLiteral(" dots"));
    // The suffix follows the value so that one reads "1 dot"; the connection's context is the spin
    // box itself.
    connect(FBarReduction, &QSpinBox::valueChanged, FBarReduction, [this](int dots) {
        FBarReduction->setSuffix(dots == 1 ? QStringLiteral(" dot") : QStringLiteral(" dots"));
    });
    FStock = Named(new QLineEdit(device), "Edt_DefaultStock");
    FStock->setPlaceholderText(QStringLiteral("Category/Name, such as Thermal rolls/100 x 50 mm"));
    deviceForm->addRow(QStringLiteral("Sent as:"), FLanguage);
    deviceForm->addRow(QStringLiteral("Media:"), FMedia);
    deviceForm->addRow(QStringLiteral("Resolution:"), FDpi);
    deviceForm->addRow(QStringLiteral("Darkness:"), FDarkness);
    deviceForm->addRow(QStringLiteral("Speed:"), FSpeed);
    deviceForm->addRow(QStringLiteral("Thinner bars by:"), FBarReduction);
    deviceForm->addRow(QStringLiteral("Stock loaded:"), FStock);
    layout->addWidget(device);

    auto* calibration = new QGroupBox(QStringLiteral("Calibration label"), this);
    calibration->setObjectName(QStringLiteral("Grp_Calibration"));
    auto* calRow = new QHBoxLayout(calibration);
    FCalWidth = RealEdit("SEdit_CalWidth", output::kMinCalibrationMm, output::kMaxCalibrationMm, 1,
                         1, QStringLiteral(" mm"), calibration);
    FCalHeight = RealEdit("SEdit_CalHeight", output::kMinCalibrationMm, output::kMaxCalibrationMm,
                          1, 1, QStringLiteral(" mm"), calibration);
    // The calibration size starts at 100 x 150 mm and stays so unless Run passes a page to
    // SetCalibrationSize.
    FCalWidth->setValue(100);
    FCalHeight->setValue(150);
    auto* print = Named(new QPushButton(QStringLiteral("Print calibration label"), calibration),
                        "Btn_PrintCalibration");
    calRow->addWidget(FCalWidth);
    calRow->addWidget(Named(new QLabel(QStringLiteral("x"), calibration), "Lab_CalBy"));
    calRow->addWidget(FCalHeight);
    calRow->addStretch();
    calRow->addWidget(print);
    layout->addWidget(calibration);

    auto* buttons = new QDialogButtonBox(this);
    auto* remove =
        buttons->addButton(QStringLiteral("Remove profile"), QDialogButtonBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("Btn_RemoveProfile"));
    auto* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("Btn_OK"));
    ok->setDefault(true);
    auto* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    layout->addWidget(buttons);

    connect(ok, &QPushButton::clicked, this, &TForm_PrinterProfile::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(remove, &QPushButton::clicked, this, &TForm_PrinterProfile::OnRemove);
    connect(print, &QPushButton::clicked, this, &TForm_PrinterProfile::PrintCalibration);
    // Choosing another printer shows its stored profile.
    connect(FPrinter, &QComboBox::activated, this,
            [this](int index) { LoadStored(FPrinter->itemText(index)); });

    // setCurrentText only places the text; the activated signal fires on a user's pick, not here,
    // so the stored profile is loaded by the explicit call that follows. A name typed into the box
    // does not load its profile either.
    FPrinter->setCurrentText(printer.trimmed());
    LoadStored(printer);
}

// Starts from a default TPrinterProfile when the file holds none for `printer`, then forces
// Printer to the trimmed name, so SetProfile keeps the text the user picked or typed rather than
// what a stored record holds.
void TForm_PrinterProfile::LoadStored(const QString& printer) {
    QSettings store(FSettingsPath, QSettings::IniFormat);
    TPrinterProfile profile;
    if (const auto stored = app::LoadPrinterProfile(store, printer))
        profile = *stored;
    profile.Printer = printer.trimmed();
    SetProfile(profile);
}

// A spin box at its "printer's own" minimum becomes kPrinterDefault; every other value is copied
// as shown. Media and language come from the items' data, so an item index never reaches the
// profile.
TPrinterProfile TForm_PrinterProfile::Profile() const {
    TPrinterProfile p;
    p.Printer = FPrinter->currentText().trimmed();
    p.OffsetXmm = FOffsetX->value();
    p.OffsetYmm = FOffsetY->value();
    p.ScaleX = FScaleX->value();
    p.ScaleY = FScaleY->value();
    p.Dpi = FDpi->value();
    p.Darkness =
        FDarkness->value() == kOwnDarkness ? TPrinterProfile::kPrinterDefault : FDarkness->value();
    p.Speed = FSpeed->value() == kOwnSpeed ? TPrinterProfile::kPrinterDefault : FSpeed->value();
    p.BarReductionDots = FBarReduction->value();
    p.Media = TMediaKind(FMedia->currentData().toInt());
    p.Language = TPrinterLanguage(FLanguage->currentData().toInt());
    p.DefaultStock = FStock->text().trimmed();
    return p;
}

// The inverse of Profile: kPrinterDefault is shown at the bottom of its box, and a media or
// language value with no item (findData gives -1) falls back to the first item through std::max.
void TForm_PrinterProfile::SetProfile(const TPrinterProfile& p) {
    FPrinter->setCurrentText(p.Printer);
    FOffsetX->setValue(p.OffsetXmm);
    FOffsetY->setValue(p.OffsetYmm);
    FScaleX->setValue(p.ScaleX);
    FScaleY->setValue(p.ScaleY);
    FDpi->setValue(p.Dpi);
    FDarkness->setValue(p.Darkness == TPrinterProfile::kPrinterDefault ? kOwnDarkness : p.Darkness);
    FSpeed->setValue(p.Speed == TPrinterProfile::kPrinterDefault ? kOwnSpeed : p.Speed);
    FBarReduction->setValue(p.BarReductionDots);
    FMedia->setCurrentIndex(std::max(0, FMedia->findData(int(p.Media))));
    FLanguage->setCurrentIndex(std::max(0, FLanguage->findData(int(p.Language))));
    FStock->setText(p.DefaultStock);
}

void TForm_PrinterProfile::SetCalibrationSize(const TPageOptions& page) {
    // A roll prints its row of labels as one page; a sheet's label is printed alone.
    const TUnitType unit = page.UnitType();
    // Each length is converted from the page's unit to millimetres; setValue then clamps to the
    // calibration limits, so a page larger than kMaxCalibrationMm is shown at that limit.
    const auto mm = [unit](double v) { return ConvertUnit(unit, Millimeter, float(v)); };
    const QSizeF size = page.IsPaperRoll() ? QSizeF(mm(page.PaperWidth()), mm(page.PaperHeight()))
                                           : QSizeF(mm(page.LabelWidth()), mm(page.LabelHeight()));
    FCalWidth->setValue(size.width());
    FCalHeight->setValue(size.height());
}

QSizeF TForm_PrinterProfile::CalibrationSize() const {
    return QSizeF(FCalWidth->value(), FCalHeight->value());
}

void TForm_PrinterProfile::ShowError(const QString& text) {
    PromptsFor(this).ShowError(this, QStringLiteral("Printer Profile"), text);
}

// The profile is saved only when SavePrinterProfile returns an empty problem text; otherwise the
// message is shown and the dialog stays open with the edits intact.
void TForm_PrinterProfile::OnOK() {
    const TPrinterProfile profile = Profile();
    QSettings store(FSettingsPath, QSettings::IniFormat);
    if (const QString problem = app::SavePrinterProfile(store, profile); !problem.isEmpty()) {
        ShowError(problem);
        return;
    }
    accept();
}

// Removing needs a stored profile under the trimmed combo text and the user's consent. After a
// removal the fields are reloaded, and with no record left they show a default profile under the
// same printer name.
void TForm_PrinterProfile::OnRemove() {
    const QString printer = FPrinter->currentText().trimmed();
    QSettings store(FSettingsPath, QSettings::IniFormat);
    if (!app::LoadPrinterProfile(store, printer)) {
        ShowError(QStringLiteral("No profile is stored for \"%1\".").arg(printer));
        return;
    }
    if (!PromptsFor(this).Ask(
            this, QStringLiteral("Printer Profile"),
            QStringLiteral("Remove the profile of \"%1\"? Its labels then print without "
                           "correction.")
                .arg(printer)))
        return;
    if (!app::RemovePrinterProfile(store, printer)) {
        ShowError(QStringLiteral("The profile could not be removed: the settings file %1 cannot "
                                 "be written.")
                      .arg(FSettingsPath));
        return;
    }
    LoadStored(printer);
}

// The unsaved field values are checked with ProfileProblem, so a calibration label can be printed
// before the profile is ever saved.
void TForm_PrinterProfile::PrintCalibration() {
    const TPrinterProfile profile = Profile();
    if (const QString problem = app::ProfileProblem(profile); !problem.isEmpty()) {
        ShowError(problem);
        return;
    }
    // On the printer when it is installed; otherwise (a raw address, a printer elsewhere) into
    // a PDF file to print by other means.
    const int index = Printer().IndexOfPrinter(profile.Printer);
    // An installed queue is printed through Printer(), which is switched to that queue and left on
    // it; any other name goes through AdvPrinter() into a PDF file.
    TAdvPrinter& printer = index >= 0 ? Printer() : AdvPrinter();
    QString file;
    if (index >= 0) {
        printer.SetPrinterIndex(index);
        printer.SetPrintToFile(false);
    } else {
        file = PromptsFor(this).ChooseSaveFile(this, QStringLiteral("Save the calibration label"),
                                               QStringLiteral("calibration.pdf"),
                                               QStringLiteral("PDF files (*.pdf)"));
        // An empty name means the save prompt was cancelled, and nothing is printed.
        if (file.isEmpty())
            return;
        // A name with no extension gets ".pdf": "calib" becomes "calib.pdf", while "calib.txt" is
        // kept as typed.
        if (QFileInfo(file).suffix().isEmpty())
            file += QStringLiteral(".pdf");
        printer.SetPrintToFile(true);
        printer.SetOutputFilename(QFileInfo(file).absoluteFilePath());
    }
    output::PrintOptions options;
    // The label is printed with the profile's correction applied, so a measurement taken on it
    // shows what is left to correct.
    output::AddPrinterCorrection(options, profile);
    const QString note = QStringLiteral("Printed with offset %1, %2 mm and scale %3 x %4.")
                             .arg(profile.OffsetXmm)
                             .arg(profile.OffsetYmm)
                             .arg(profile.ScaleX)
                             .arg(profile.ScaleY);
    // A TPrinterError from printing is shown and ends the action without the success message.
    try {
        output::PrintCalibrationLabel(printer, CalibrationSize(), options, note);
    } catch (const TPrinterError& e) {
        ShowError(e.text);
        return;
    }
    PromptsFor(this).ShowMessage(
        this, QStringLiteral("Printer Profile"),
        index >= 0 ? QStringLiteral("The calibration label was printed on %1.").arg(profile.Printer)
                   : QStringLiteral("The calibration label was written to %1.")
                         .arg(printer.OutputFilename()));
}

// Walks up from `parent` to the first TForm_Main that reports a settings path, and uses the
// application's default file when there is none or `parent` is null. The dialog is modal and its
// result is not read, because OK has already saved.
void TForm_PrinterProfile::Run(QWidget* parent, const QString& printer, const TPageOptions* page) {
    QString settings;
    for (QWidget* w = parent; w && settings.isEmpty(); w = w->parentWidget())
        if (auto* main = qobject_cast<TForm_Main*>(w))
            settings = main->SettingsPath();
    if (settings.isEmpty())
        settings = app::DefaultSettingsPath();
    TForm_PrinterProfile dialog(settings, printer, parent);
    if (page)
        dialog.SetCalibrationSize(*page);
    dialog.exec();
}

} // namespace strellis::design
