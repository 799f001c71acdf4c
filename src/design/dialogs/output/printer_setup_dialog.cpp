/*
 * Shows a printer's name, driver, location and resolution, and lets the user pick one of its
 * papers and an orientation, which are written into the printer's device mode on OK. The
 * constructor reads the papers and the current device mode and selects the matching paper.
 * SetPaperOf and SetPaperFixed change what is shown when called after construction and before
 * exec. accept writes the mode only when the paper is not fixed.
 */
#include "design/dialogs/output/printer_setup_dialog.h"

#include "design/widgets/controls.h"
#include "layout/page_options.h"
#include "layout/paper_list.h"
#include "layout/printers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace strellis::design {

namespace {

// Index of the paper a device mode names: by paper code, a user size by its size.
int PaperOfMode(const TPaperList& papers, const TDeviceMode& mode) {
    // A paper code is matched exactly against the list; a code the printer does not list gives -1.
    if (mode.PaperSize != kPaperUser) {
        for (int i = 0; i < papers.size(); ++i)
            if (papers[i].PaperType == mode.PaperSize)
                return i;
        return -1;
    }
    // A user size is held in tenths of a millimetre, so 2100 x 2970 is searched as 210.0 x 297.0
    // mm.
    return FindPaperBySize(papers, mode.PaperWidth / 10.0, mode.PaperLength / 10.0);
}

} // namespace

TForm_PrinterSetup::TForm_PrinterSetup(TAdvPrinter& printer, int index, QWidget* parent)
    : QDialog(parent), FPrinter(printer) {
    setObjectName(QStringLiteral("Dlg_PrinterSetup"));
    setWindowTitle(QStringLiteral("Printer Setup"));
    auto* layout = new QVBoxLayout(this);

    QString error;
    // A printer that cannot report its papers leaves the list empty; the error text is kept for
    // the note below instead of ending the dialog.
    try {
        LoadPrinterPapers(FPapers, index, FPrinter);
    } catch (const TPrinterError& e) {
        FPapers.clear();
        error = e.text;
    }
    TPrinterDevice device;
    const bool found = FPrinter.GetPrinter(device);
    // Resolution is read only when the printer was found; 0 leaves its label empty.
    const int dpi = found ? FPrinter.Metrics().DpiX : 0;

    auto* printerBox = new QGroupBox(QStringLiteral("Printer"), this);
    auto* printerForm = new QFormLayout(printerBox);
    printerForm->addRow(QStringLiteral("Name:"),
                        ValueLabel("Lab_PrinterName", device.Device, this));
    printerForm->addRow(QStringLiteral("Type:"),
                        ValueLabel("Lab_PrinterDriver", device.Driver, this));
    printerForm->addRow(QStringLiteral("Where:"), ValueLabel("Lab_PrinterPort", device.Port, this));
    printerForm->addRow(QStringLiteral("Resolution:"),
                        ValueLabel("Lab_PrinterResolution",
                                   dpi > 0 ? QStringLiteral("%1 dpi").arg(dpi) : QString(), this));
    layout->addWidget(printerBox);

    auto* paperBox = new QGroupBox(QStringLiteral("Paper"), this);
    auto* paperForm = new QFormLayout(paperBox);
    FPaper = new QComboBox(paperBox);
    FPaper->setObjectName(QStringLiteral("CBox_Paper"));
    for (const TPaperInfo& paper : std::as_const(FPapers))
        FPaper->addItem(paper.PaperName);
    paperForm->addRow(QStringLiteral("Size:"), FPaper);
    FPaperSize = ValueLabel("Lab_PaperSizeValue", QString(), paperBox);
    paperForm->addRow(QString(), FPaperSize);
    auto* orientation = new QHBoxLayout;
    FPortrait = new QRadioButton(QStringLiteral("Portrait"), paperBox);
    FPortrait->setObjectName(QStringLiteral("RBtn_Portrait"));
    FLandscape = new QRadioButton(QStringLiteral("Landscape"), paperBox);
    FLandscape->setObjectName(QStringLiteral("RBtn_Landscape"));
    orientation->addWidget(FPortrait);
    orientation->addWidget(FLandscape);
    orientation->addStretch();
    paperForm->addRow(QStringLiteral("Orientation:"), orientation);
    layout->addWidget(paperBox);
    FNote = new QLabel(paperBox);
    FNote->setObjectName(QStringLiteral("Lab_PaperNote"));
    FNote->setWordWrap(true);
    layout->addWidget(FNote);
    if (!error.isEmpty())
        FNote->setText(QStringLiteral("The printer did not report its papers (%1).").arg(error));
    FNote->setVisible(!error.isEmpty());

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Btn_OK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TForm_PrinterSetup::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(FPaper, &QComboBox::currentIndexChanged, this, &TForm_PrinterSetup::ShowPaperSize);

    TDeviceMode mode;
    const bool hasMode = found && FPrinter.GetDeviceMode(mode);
    const int paper = hasMode ? PaperOfMode(FPapers, mode) : -1;
    // With no matching paper the first one is selected; with no papers the box stays at -1 and
    // ShowPaperSize clears the size text.
    FPaper->setCurrentIndex(FPapers.isEmpty() ? -1 : std::max(paper, 0));
    (hasMode && mode.Orientation == poLandscape ? FLandscape : FPortrait)->setChecked(true);
    // The box already sat at index 0 after its first item was added, so selecting that index emits
    // no change signal; the size text is drawn here directly.
    ShowPaperSize();
}

void TForm_PrinterSetup::SetPaperOf(const TPageOptions& layout) {
    const int paper =
        FindPaperBySize(FPapers, layout.GetPaperWidthInMM(), layout.GetPaperHeightInMM());
    // When the layout's paper is not among the printer's, the current paper stays selected while
    // the orientation still follows the layout.
    if (paper >= 0)
        FPaper->setCurrentIndex(paper);
    (layout.Orientation() == poLandscape ? FLandscape : FPortrait)->setChecked(true);
    ShowPaperSize();
}

void TForm_PrinterSetup::SetPaperFixed(bool fixed) {
    FFixed = fixed;
    FPaper->setEnabled(!fixed);
    FPortrait->setEnabled(!fixed);
    FLandscape->setEnabled(!fixed);
    // The fixed note replaces any note about unreported papers.
    if (fixed) {
        FNote->setText(QStringLiteral("Labels are printed on the paper and in the orientation of "
                                      "the label setup; change them with \"Label Setup...\"."));
        FNote->setVisible(true);
    }
}

int TForm_PrinterSetup::PaperIndex() const {
    return FPaper->currentIndex();
}

TPrinterOrientation TForm_PrinterSetup::Orientation() const {
    return FLandscape->isChecked() ? poLandscape : poPortrait;
}

void TForm_PrinterSetup::ShowPaperSize() {
    const int index = PaperIndex();
    // Covers the -1 of an empty box.
    if (index < 0 || index >= FPapers.size()) {
        FPaperSize->clear();
        return;
    }
    const TPaperInfo& paper = FPapers[index];
    FPaperSize->setText(
        QStringLiteral("%1 x %2 mm").arg(paper.Width, 0, 'f', 1).arg(paper.Height, 0, 'f', 1));
}

void TForm_PrinterSetup::accept() {
    const int index = PaperIndex();
    TDeviceMode mode;
    // Nothing is written when the paper is fixed, no valid paper is selected or the device mode
    // cannot be read; the dialog closes as accepted in every case.
    if (!FFixed && index >= 0 && index < FPapers.size() && FPrinter.GetDeviceMode(mode)) {
        const TPaperInfo& paper = FPapers[index];
        // Type 0 or kPaperUser has no paper code, so the size itself is sent in tenths of a
        // millimetre, rounded: 99.95 x 150.0 mm becomes 1000 x 1500, and the width and length
        // flags mark those fields as set.
        if (paper.PaperType == 0 || paper.PaperType == kPaperUser) {
            mode.PaperSize = kPaperUser;
            mode.PaperWidth = static_cast<std::int32_t>(std::lround(paper.Width * 10));
            mode.PaperLength = static_cast<std::int32_t>(std::lround(paper.Height * 10));
            mode.Fields |= TDeviceMode::fmPaperWidth | TDeviceMode::fmPaperLength;
        } else {
            mode.PaperSize = paper.PaperType;
        }
        // Paper and orientation are always marked together, so the chosen orientation is written
        // even when only the paper changed.
        mode.Fields |= TDeviceMode::fmPaperSize | TDeviceMode::fmOrientation;
        mode.Orientation = Orientation();
        FPrinter.SetDeviceMode(mode);
    }
    QDialog::accept();
}

} // namespace strellis::design
