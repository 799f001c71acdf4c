#include "design/dialogs/output/output_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace strellis::design {

namespace {

QSpinBox* SpinEdit(const char* name, int minimum, int maximum, QWidget* parent) {
    auto* edit = new QSpinBox(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setRange(minimum, maximum);
    edit->setValue(minimum);
    return edit;
}

// Focusing a spin edit selects its mode.
class FocusSelects : public QObject {
public:
    FocusSelects(QRadioButton* mode, QObject* parent) : QObject(parent), FMode(mode) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn && FMode->isEnabled())
            FMode->setChecked(true);
        return false;
    }

private:
    QRadioButton* FMode;
};

} // namespace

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

    auto* setBox = new QGroupBox(QStringLiteral("Labels"), this);
    auto* setLayout = new QGridLayout(setBox);
    FDupe = new QRadioButton(QStringLiteral("Identical copies of current displayed label"), setBox);
    FDupe->setObjectName(QStringLiteral("RBtn_DupeCopies"));
    FDupe->setChecked(true);
    FQuantity = SpinEdit("SEdit_Quantity", 1, 65536, setBox);
    FAll = new QRadioButton(QStringLiteral("All variable label from the data table"), setBox);
    FAll->setObjectName(QStringLiteral("RBtn_AllRows"));
    FRange = new QRadioButton(QStringLiteral("Variable label from the data table"), setBox);
    FRange->setObjectName(QStringLiteral("RBtn_RowRange"));
    FFrom = SpinEdit("SEdit_From", 1, 65536, setBox);
    FTo = SpinEdit("SEdit_To", 1, 65536, setBox);
    setLayout->addWidget(FDupe, 0, 0);
    setLayout->addWidget(FQuantity, 0, 1, 1, 3);
    setLayout->addWidget(FAll, 1, 0, 1, 4);
    setLayout->addWidget(FRange, 2, 0);
    setLayout->addWidget(FFrom, 2, 1);
    setLayout->addWidget(new QLabel(QStringLiteral("-"), setBox), 2, 2);
    setLayout->addWidget(FTo, 2, 3);
    FQuantity->installEventFilter(new FocusSelects(FDupe, this));
    FFrom->installEventFilter(new FocusSelects(FRange, this));
    FTo->installEventFilter(new FocusSelects(FRange, this));
    layout->addWidget(setBox);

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

    ShowError = [](QWidget* parent, const QString& text) {
        QMessageBox::critical(parent, QStringLiteral("Error"), text);
    };
    ChooseFile = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Print to file"),
                                            FFileName->text(), QStringLiteral("PDF (*.pdf)"));
    };
    connect(FPrint, &QPushButton::clicked, this, &TForm_Output::OnPrint);
    connect(FPreview, &QPushButton::clicked, this, [this] { done(mrPreview); });
    connect(setup, &QPushButton::clicked, this, [this] { done(mrLabelSetup); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(FToFile, &QCheckBox::toggled, this, &TForm_Output::OnPrintToFileToggled);
    connect(FBrowse, &QPushButton::clicked, this, &TForm_Output::Browse);
    connect(FSetup, &QPushButton::clicked, this, [this] {
        if (PrinterSetup && !PrinterName().isEmpty())
            PrinterSetup(PrinterName());
    });
}

void TForm_Output::InitOutputDialog(bool print, const QStringList& printers,
                                    const QString& curPrinter, int lastRow, bool hasData,
                                    int cellsPerPage) {
    FToFile->setVisible(print);
    FFileName->setVisible(print);
    FBrowse->setVisible(print);
    FPrint->setVisible(print);
    FPreview->setVisible(!print);
    FPrint->setDefault(print);
    FPreview->setDefault(!print);
    FAll->setEnabled(hasData);
    FRange->setEnabled(hasData);
    FFrom->setEnabled(hasData);
    FTo->setEnabled(hasData);
    if (!hasData)
        FDupe->setChecked(true);
    FQuantity->setMaximum(output::kMaxPlanLabels);
    FCopies->setMaximum(2147483647);
    const int rows = std::max(lastRow, 1);
    FFrom->setMaximum(rows);
    FTo->setMaximum(rows);
    FStart->setMaximum(std::max(cellsPerPage, 1));
    if (FirstRun) {
        FPrinters->clear();
        FPrinters->addItems(printers);
        const int index = printers.indexOf(curPrinter.trimmed());
        FPrinters->setCurrentIndex(index >= 0 ? index : (printers.isEmpty() ? -1 : 0));
        if (hasData)
            FTo->setValue(rows);
    }
    // Without an installed printer the job can only go into a file.
    const bool noPrinter = FPrinters->count() == 0;
    FPrinters->setEnabled(!noPrinter);
    FSetup->setEnabled(!noPrinter);
    if (noPrinter && print) {
        FToFile->blockSignals(true);
        FToFile->setChecked(true);
        FToFile->blockSignals(false);
    }
    FToFile->setEnabled(!noPrinter);
}

output::OutputRequest TForm_Output::Request() const {
    output::OutputRequest request;
    request.Mode = FAll->isChecked()     ? output::OutputMode::AllRows
                   : FRange->isChecked() ? output::OutputMode::RowRange
                                         : output::OutputMode::IdenticalCopies;
    request.Quantity = FQuantity->value();
    request.From = FFrom->value();
    request.To = FTo->value();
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
    if (FToFile->isChecked() && FileName().isEmpty()) {
        ShowError(this, Msg_NoFilenameForPrint);
        return;
    }
    if (!FToFile->isChecked() && PrinterName().isEmpty())
        return;
    FirstRun = false;
    accept();
}

void TForm_Output::OnPrintToFileToggled(bool on) {
    if (on && FileName().isEmpty())
        Browse();
}

void TForm_Output::Browse() {
    if (!ChooseFile)
        return;
    const QString name = ChooseFile();
    if (name.isEmpty())
        return;
    FFileName->setText(name);
    FToFile->setChecked(true);
}

} // namespace strellis::design
