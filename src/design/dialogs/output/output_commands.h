#pragma once
// The main window's Print, Preview and Export commands: the dialogs are made once per window
// and reused, printing runs with a progress dialog that can be cancelled.

#include "design/dialogs/output/export_dialog.h"
#include "design/dialogs/output/output_dialog.h"
#include "design/dialogs/output/preview_dialog.h"
#include "output/preflight.h"
#include "output/print_log.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace strellis::design {

class TForm_Main;

class TOutputCommands : public QObject {
    Q_OBJECT
public:
    explicit TOutputCommands(TForm_Main& main);

    void Print();   // Act_Print
    void Preview(); // Act_Preview
    void Export();  // Act_ExportPic

    // The check before output over the labels of `plan`: true when every label is right or the
    // user chose `proceedText` ("Print anyway") in the list of findings.
    bool ConfirmLabels(const output::OutputPlan& plan, const QString& proceedText,
                       const output::PreflightOptions& options = {});
    // Checks the labels of every record (or the current one when nothing is bound) and shows
    // what was found.
    void CheckLabels();

    TForm_Output* OutputDialog();
    TForm_ExportToFile* ExportDialog();
    // The preview while it is shown.
    TForm_Preview* PreviewWindow() const { return FPreview; }

    // What the last print job did ("Printed 4 labels to /tmp/a.pdf."); empty before one.
    const QString& LastResult() const { return FLastResult; }

private:
    void ShowError(const QString& text);
    // Shows the print (or preview) dialog and carries out its choice; true when something was
    // printed.
    bool RunOutputDialog(bool print);
    // Prints the job chosen in the output dialog (into its file when `allowFile` and print to
    // file is checked); false when nothing was printed.
    bool PrintJob(bool allowFile, bool checked = false);
    // The job on a network label printer (socket://HOST:PORT) as ZPL, with its profile.
    bool PrintToLabelPrinter(const QString& address, bool checked);
    // Names of the label printers with a profile, offered beside the print system's printers.
    QStringList LabelPrinters() const;
    // The print log's record of a job begun; null when the log cannot be written, and then
    // FLogSkipped says whether the user chose to print without it.
    std::unique_ptr<output::PrintLog> BeginLoggedJob(output::PrintJob& job);
    void EndLoggedJob(output::PrintLog* log, qint64 id, int labels, const QString& failure);
    bool FLogSkipped = false;
    // Runs the check over the plan's records and loads the current record again.
    output::PreflightReport RunCheck(const output::OutputPlan& plan,
                                     const output::PreflightOptions& options = {});

    TForm_Main& FMain;
    QPointer<TForm_Output> FOutput;
    QPointer<TForm_ExportToFile> FExport;
    QPointer<TForm_Preview> FPreview;
    QString FLastResult;
};

// Sets the window's Act_Print, Act_Preview and Act_ExportPic handlers; the commands object is
// a child of the window.
TOutputCommands* InstallOutputDialogs(TForm_Main& main);

} // namespace strellis::design
