#pragma once
// Printer setup: the chosen printer's name, driver, location and resolution, its paper and the
// orientation. OK writes paper and orientation into the printer's device settings. Where the
// label layout decides the paper (printing), both are shown but cannot be changed.

#include "layout/printer_types.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QRadioButton;

namespace strellis {
class TAdvPrinter;
class TPageOptions;
} // namespace strellis

namespace strellis::design {

class TForm_PrinterSetup : public QDialog {
    Q_OBJECT
public:
    // Setup of the printer at `index` of `printer` (selected on it); shows its current settings.
    TForm_PrinterSetup(TAdvPrinter& printer, int index, QWidget* parent = nullptr);

    // Shows the paper and orientation of a label layout instead.
    void SetPaperOf(const TPageOptions& layout);
    // Paper and orientation shown only (they follow the label setup).
    void SetPaperFixed(bool fixed);

    const TPaperList& Papers() const { return FPapers; }
    int PaperIndex() const;
    TPrinterOrientation Orientation() const;

    void accept() override;

private:
    void ShowPaperSize();

    TAdvPrinter& FPrinter;
    TPaperList FPapers;
    bool FFixed = false;
    QComboBox* FPaper;
    QLabel* FPaperSize;
    QRadioButton* FPortrait;
    QRadioButton* FLandscape;
    QLabel* FNote;
};

} // namespace strellis::design
