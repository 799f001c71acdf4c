#pragma once
// The export dialog: labels written to picture or PDF files, one per label, one per page or
// all pages in one PDF, with a progress bar and a Stop button.

#include "output/output_job.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace strellis::app {
class TLabelProject;
}

namespace strellis::design {

class TLabelSetGroup;

class TForm_ExportToFile : public QDialog {
    Q_OBJECT
public:
    TForm_ExportToFile(app::TLabelProject& project, QWidget* parent = nullptr);

    // Fills the name list and the limits from the project; `path` blank means the documents
    // folder.
    void InitExportDialog(const QString& path, int dpi);
    void UpdateComponents();
    // Runs the export with the dialog's choices; the result of the last run.
    void DoExport();
    const output::JobResult& LastResult() const { return FResult; }
    bool Running() const { return FRunning; }
    QString Path() const;
    int Dpi() const;
    // The one PDF's name as typed (the all-pages mode).
    QString PdfName() const;

    bool Bol_HasDataFromGrid = false;
    bool FirstRun = true;
    // The folder offered when none was chosen; made when missing.
    QString DefaultFolder;
    // Asked before anything is written; false cancels the run.
    std::function<bool(const output::OutputPlan&)> ConfirmLabels;

private:
    output::ExportFormat Format() const;
    void SetRunning(bool running);

    app::TLabelProject& FProject;
    QComboBox* FFormat;
    QSpinBox* FDpi;
    TLabelSetGroup* FLabelSet;
    QRadioButton* FLabelMode;
    QRadioButton* FPageMode;
    QRadioButton* FAllMode;
    QLineEdit* FPath;
    QPushButton* FBrowse;
    QComboBox* FName;
    QLabel* FNameLabel;
    QLineEdit* FPdfName; // the one PDF's name, in the all-pages mode
    QLabel* FExtLabel;
    QProgressBar* FProgress;
    QPushButton* FDo;
    bool FRunning = false;
    bool FStop = false;
    output::JobResult FResult;
};

} // namespace strellis::design
