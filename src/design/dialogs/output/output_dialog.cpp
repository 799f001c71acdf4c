/*
 * Builds and runs the print dialog, used both for printing and, with the print controls hidden,
 * before the preview. The constructor lays out the widgets and wires the buttons to results: Print
 * checks its input and accepts, Preview and Label Setup end the dialog with mrPreview and
 * mrLabelSetup, and Cancel rejects. InitOutputDialog runs before each showing to switch the
 * controls and refresh the limits, but it fills the printer list and row range only while FirstRun
 * is set. After the dialog closes, the caller reads the choice through Request, Copies,
 * PrinterName and the other getters.
 */
#include "design/dialogs/output/output_dialog.h"

#include "design/widgets/controls.h"
#include "design/widgets/label_set_group.h"
#include "design/widgets/prompts.h"
#include "output/raw_printer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace strellis::design {

TForm_Output::TForm_Output(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form_Output"));
    setWindowTitle(QStringLiteral("Print"));
    auto* layout = new QVBoxLayout(this);

    auto* printerBox = new QGroupBox(QStringLiteral("Printer"), this);
    auto* printerLayout = new QGridLayout(printerBox);
    FPrinters = new QComboBox(printerBox);
    FPrinters->setObjectName(QStringLiteral("CBox_Printers"));
    printerLayout->addWidget(FPrinters, 0, 0, 1, 2);
    FSetup = new QPushButton(QStringLiteral("Setup"), printerBox);
    FSetup->setObjectName(QStringLiteral("Btn_PrinterSetup"));
    printerLayout->addWidget(FSetup, 0, 2);
    FProfile = new QPushButton(QStringLiteral("Profile..."), printerBox);
    FProfile->setObjectName(QStringLiteral("Btn_PrinterProfile"));
    FProfile->setToolTip(QStringLiteral("Offsets, scale and settings of this printer"));
    printerLayout->addWidget(FProfile, 0, 3);
    FToFile = new QCheckBox(QStringLiteral("Print to file"), printerBox);
    FToFile->setObjectName(QStringLiteral("CKBox_PrintToFile"));
    FFileName = new QLineEdit(printerBox);
    FFileName->setObjectName(QStringLiteral("Edt_Filename"));
    FBrowse = new QPushButton(QStringLiteral("..."), printerBox);
    FBrowse->setObjectName(QStringLiteral("Btn_Browse"));
    FBrowse->setMaximumWidth(40);
    printerLayout->addWidget(FToFile, 1, 0);
    printerLayout->addWidget(FFileName, 1, 1);
    printerLayout->addWidget(FBrowse, 1, 2);
    layout->addWidget(printerBox);

    FLabelSet = new TLabelSetGroup(this);
    FLabelSet->ChooseByFocus();
    layout->addWidget(FLabelSet);

    auto* form = new QFormLayout;
    FCopies = SpinEdit("SEdit_Copies", 1, 65536, this);
    form->addRow(QStringLiteral("The number of  duplicate copies to print:"), FCopies);
    FStart = SpinEdit("SEdit_Start", 1, 888, this);
    auto* startRow = new QHBoxLayout;
    startRow->addWidget(FStart);
    startRow->addWidget(new QLabel(QStringLiteral("(Left to right)"), this));
    form->addRow(QStringLiteral("Start at the label of the first page:"), startRow);
    FCropMark = new QCheckBox(QStringLiteral("Cut marks"), this);
    FCropMark->setObjectName(QStringLiteral("Btn_CropMark"));
    form->addRow(QString(), FCropMark);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    auto* setup = new QPushButton(QStringLiteral("Label Setup..."), this);
    setup->setObjectName(QStringLiteral("Btn_LabelSetup"));
    FPrint = new QPushButton(QStringLiteral("Print"), this);
    FPrint->setObjectName(QStringLiteral("Btn_Print"));
    FPreview = new QPushButton(QStringLiteral("Preview"), this);
    FPreview->setObjectName(QStringLiteral("Btn_Preview"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    buttons->addWidget(setup);
    buttons->addStretch();
    buttons->addWidget(FPrint);
    buttons->addWidget(FPreview);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(FPrint, &QPushButton::clicked, this, &TForm_Output::OnPrint);
    // These two buttons end the dialog without passing through OnPrint, so FirstRun stays set and
    // the next InitOutputDialog loads the printers and range again.
    connect(FPreview, &QPushButton::clicked, this, [this] { done(mrPreview); });
    connect(setup, &QPushButton::clicked, this, [this] { done(mrLabelSetup); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(FToFile, &QCheckBox::toggled, this, &TForm_Output::OnPrintToFileToggled);
    connect(FBrowse, &QPushButton::clicked, this, &TForm_Output::Browse);
    // Both callbacks are optional: a click does nothing when the window has not set one or no
    // printer is chosen.
    connect(FSetup, &QPushButton::clicked, this, [this] {
        if (PrinterSetup && !PrinterName().isEmpty())
            PrinterSetup(PrinterName());
    });
    connect(FProfile, &QPushButton::clicked, this, [this] {
        if (PrinterProfile && !PrinterName().isEmpty())
            PrinterProfile(PrinterName());
    });
    // A network label printer has no print-system settings; its profile holds them.
    connect(FPrinters, &QComboBox::currentIndexChanged, this, [this] {
        // The count check covers an empty list, where PrinterName is empty.
        FSetup->setEnabled(FPrinters->count() > 0 && !output::IsSocketAddress(PrinterName()));
    });
}

void TForm_Output::InitOutputDialog(bool print, const QStringList& printers,
                                    const QString& curPrinter, int lastRow, bool hasData,
                                    int cellsPerPage) {
    // Print to file and the Print button belong only to printing; in preview mode the Preview
    // button is shown instead and becomes the default for Enter.
    FToFile->setVisible(print);
    FFileName->setVisible(print);
    FBrowse->setVisible(print);
    FPrint->setVisible(print);
    FPreview->setVisible(!print);
    FPrint->setDefault(print);
    FPreview->setDefault(!print);
    FLabelSet->SetChoices(hasData, false);
    // Raises the copies limit from the constructor's 65536 to the largest int.
    FCopies->setMaximum(2147483647);
    const int rows = std::max(lastRow, 1);
    FLabelSet->SetLimits(output::kMaxPlanLabels, rows);
    // The start cell ranges over one page's cells: with cellsPerPage 24 it is 1 to 24, and 0 cells
    // still allow 1.
    FStart->setMaximum(std::max(cellsPerPage, 1));
    // Until Print is accepted once, each showing reloads the printers and resets the range end;
    // after that the user's printer and range are kept.
    if (FirstRun) {
        FPrinters->clear();
        FPrinters->addItems(printers);
        // The saved printer is matched after trimming. When it is not installed, the first printer
        // is chosen. An empty list leaves no selection, so PrinterName returns empty.
        const int index = printers.indexOf(curPrinter.trimmed());
        FPrinters->setCurrentIndex(index >= 0 ? index : (printers.isEmpty() ? -1 : 0));
        if (hasData)
            FLabelSet->SetRangeEnd(rows);
    }
    // Without an installed printer the job can only go into a file.
    const bool noPrinter = FPrinters->count() == 0;
    FPrinters->setEnabled(!noPrinter);
    FSetup->setEnabled(!noPrinter && !output::IsSocketAddress(PrinterName()));
    FProfile->setEnabled(!noPrinter);
    // Signals are blocked so checking the box does not fire OnPrintToFileToggled and open the file
    // chooser before the dialog is shown. The box is then disabled, so it stays checked.
    if (noPrinter && print) {
        FToFile->blockSignals(true);
        FToFile->setChecked(true);
        FToFile->blockSignals(false);
    }
    FToFile->setEnabled(!noPrinter);
}

output::OutputRequest TForm_Output::Request() const {
    // Keeps the label set's request and overrides only its start cell.
    output::OutputRequest request = FLabelSet->Request();
    request.Start = FStart->value();
    return request;
}

int TForm_Output::Copies() const {
    return FCopies->value();
}
QString TForm_Output::PrinterName() const {
    return FPrinters->currentIndex() >= 0 ? FPrinters->currentText().trimmed() : QString();
}
bool TForm_Output::PrintToFile() const {
    return FToFile->isChecked();
}
QString TForm_Output::FileName() const {
    return FFileName->text().trimmed();
}
bool TForm_Output::CropMarks() const {
    return FCropMark->isChecked();
}
void TForm_Output::SetCropMarks(bool on) {
    FCropMark->setChecked(on);
}

void TForm_Output::OnPrint() {
    // Printing to a file without a name shows an error and keeps the dialog open. With no file and
    // no printer chosen, the click is ignored.
    if (FToFile->isChecked() && FileName().isEmpty()) {
        PromptsFor(this).ShowError(this, QStringLiteral("Error"), Msg_NoFilenameForPrint);
        return;
    }
    if (!FToFile->isChecked() && PrinterName().isEmpty())
        return;
    FirstRun = false;
    accept();
}

void TForm_Output::OnPrintToFileToggled(bool on) {
    // If the chooser is cancelled, the box stays checked with an empty name, and OnPrint reports
    // it.
    if (on && FileName().isEmpty())
        Browse();
}

void TForm_Output::Browse() {
    const QString name = PromptsFor(this).ChooseSaveFile(
        this, QStringLiteral("Print to file"), FFileName->text(), QStringLiteral("PDF (*.pdf)"));
    if (name.isEmpty())
        return;
    // The name is set before the box is checked, so the toggled handler finds a name and does not
    // open the chooser a second time.
    FFileName->setText(name);
    FToFile->setChecked(true);
}

} // namespace strellis::design
