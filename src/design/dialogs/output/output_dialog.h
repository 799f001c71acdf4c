#pragma once
// The print dialog: printer, copies, the label set (identical copies, all rows, a row range),
// start cell, cut marks and print to file. Shown for printing and, without the print
// controls, before the preview.

#include "output/output_plan.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace strellis::design {

class TLabelSetGroup;

class TForm_Output : public QDialog {
    Q_OBJECT
public:
    // Results besides Accepted/Rejected.
    static constexpr int mrLabelSetup = 3;
    static constexpr int mrPreview = 6;

    explicit TForm_Output(QWidget* parent = nullptr);

    // Prepares the dialog: print or preview controls, the installed printers (on the first
    // showing), the row limits of the table and whether the label has data elements.
    void InitOutputDialog(bool print, const QStringList& printers, const QString& curPrinter,
                          int lastRow, bool hasData, int cellsPerPage);

    output::OutputRequest Request() const;
    int Copies() const;
    QString PrinterName() const; // trimmed; empty when none is chosen
    bool PrintToFile() const;
    QString FileName() const;
    bool CropMarks() const;
    void SetCropMarks(bool on);

    // Shown when print to file has no name; the language's text is set by the window.
    QString Msg_NoFilenameForPrint = QStringLiteral("Please specify the filename for print!");
    bool FirstRun = true;
    // Printer setup of the chosen printer ("Setup"); the window sets it.
    std::function<void(const QString& printer)> PrinterSetup;
    // The profile of the chosen printer ("Profile..."); the window sets it.
    std::function<void(const QString& printer)> PrinterProfile;

private:
    void OnPrint();
    void OnPrintToFileToggled(bool on);
    void Browse();

    QComboBox* FPrinters;
    QPushButton* FSetup;
    QPushButton* FProfile;
    TLabelSetGroup* FLabelSet;
    QSpinBox* FCopies;
    QSpinBox* FStart;
    QCheckBox* FCropMark;
    QCheckBox* FToFile;
    QLineEdit* FFileName;
    QPushButton* FBrowse;
    QPushButton* FPrint;
    QPushButton* FPreview;
};

} // namespace strellis::design
