/*
 * Runs the designer's Print, Preview, Export and Check labels commands. The output and export
 * dialogs are made once on first use, registered with the main window and reused, so their choices
 * carry over between openings. Print goes from RunOutputDialog to PrintJob, which prints through
 * the system printer or to a file, or hands a socket-address printer to PrintToLabelPrinter, which
 * sends ZPL over a raw link. Before anything is printed, previewed or exported, ConfirmLabels runs
 * the check and shows the findings unless the caller already checked. Each print is recorded
 * through BeginLoggedJob and EndLoggedJob, and ReloadCurrentRecord puts the document back on the
 * current row afterwards.
 */
#include "design/dialogs/output/output_commands.h"

#include "app/cli/cli_project.h"
#include "app/language/language.h"
#include "app/project/label_project.h"
#include "app/settings/printer_profiles.h"
#include "data/binding.h"
#include "design/dialogs/output/export_dialog.h"
#include "design/dialogs/output/findings_dialog.h"
#include "design/dialogs/output/output_dialog.h"
#include "design/dialogs/output/preview_dialog.h"
#include "design/dialogs/output/printer_profile_dialog.h"
#include "design/dialogs/output/printer_setup_dialog.h"
#include "design/mainwindow/main_window.h"
#include "design/widgets/prompts.h"
#include "layout/page_options.h"
#include "layout/printers.h"
#include "model/document.h"
#include "output/output_job.h"
#include "output/preflight.h"
#include "output/print_log.h"
#include "output/raw_printer.h"
#include "output/zpl_writer.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QSettings>
#include <QUrl>

namespace strellis::design {

// Parented to the main window, so Qt deletes it with the window.
TOutputCommands::TOutputCommands(TForm_Main& main) : QObject(&main), FMain(main) {
    setObjectName(QStringLiteral("OutputCommands"));
}

void TOutputCommands::ShowError(const QString& text) {
    PromptsFor(&FMain).ShowError(&FMain, QStringLiteral("Error"), text);
}

TForm_Output* TOutputCommands::OutputDialog() {
    if (!FOutput) {
        FOutput = new TForm_Output(&FMain);
        FMain.RegisterDialog(FOutput);
        // The label layout decides paper and orientation of a print job, so the setup shows
        // them as they will be printed.
        FOutput->PrinterSetup = [this](const QString& name) {
            // A name the printer list does not know opens no setup.
            const int index = Printer().IndexOfPrinter(name);
            if (index < 0)
                return;
            TForm_PrinterSetup setup(Printer(), index, FOutput);
            if (TDocument* document = FMain.Document())
                setup.SetPaperOf(*document->PageOptions());
            // The paper is fixed because the label layout, not the user, sets it for a print job.
            setup.SetPaperFixed(true);
            setup.exec();
        };
        FOutput->PrinterProfile = [this](const QString& name) {
            TDocument* document = FMain.Document();
            TForm_PrinterProfile::Run(FOutput, name, document ? document->PageOptions() : nullptr);
        };
    }
    return FOutput;
}

TForm_ExportToFile* TOutputCommands::ExportDialog() {
    if (!FExport) {
        FExport = new TForm_ExportToFile(FMain.Project(), &FMain);
        FMain.RegisterDialog(FExport);
        // An export check offers "Export anyway", so the findings dialog's accept means go ahead.
        FExport->ConfirmLabels = [this](const output::OutputPlan& plan) {
            return ConfirmLabels(plan, QStringLiteral("Export anyway"));
        };
    }
    return FExport;
}

bool TOutputCommands::RunOutputDialog(bool print) {
    TDocument* document = FMain.Document();
    // Without a document no dialog opens and nothing is printed.
    if (!document)
        return false;
    TForm_Output& dialog = *OutputDialog();
    TPageOptions& page = *document->PageOptions();
    app::TLabelProject& project = FMain.Project();
    if (print) {
        // The translated message replaces the dialog's own text only when a translation exists.
        const QString text = FMain.GetTransedDlgMessage(pmErr_NoFilenameForPrint);
        if (!text.isEmpty())
            dialog.Msg_NoFilenameForPrint = text;
    }
    // The printer list is the system printers followed by the socket-address profiles. The row
    // count passed is one less than the table's, and the labels per page are rows times columns,
    // so a 3 x 4 layout gives 12.
    dialog.InitOutputDialog(print, Printer().Printers() + LabelPrinters(), page.CurPrinterName(),
                            project.Table().RowCount() - 1, data::HasDataFromGrid(*document),
                            page.Rows() * page.Cols());
    dialog.SetCropMarks(page.PrintCropMark());
    const int result = dialog.exec();
    // The Label Setup button of the dialog runs the setup command only when it is enabled, and
    // never prints.
    if (result == TForm_Output::mrLabelSetup) {
        if (QAction* setup = FMain.Action(QStringLiteral("Act_Setup")); setup && setup->isEnabled())
            setup->trigger();
        return false;
    }
    // Any other close, such as Cancel, prints nothing.
    if (result != QDialog::Accepted && result != TForm_Output::mrPreview)
        return false;
    // The printer and labels chosen stay for the next opening (the print dialog of the
    // preview shows them).
    dialog.FirstRun = false;
    // The document is marked modified only when the crop-mark choice actually changed.
    if (page.PrintCropMark() != dialog.CropMarks()) {
        page.SetPrintCropMark(dialog.CropMarks());
        FMain.SetDocumentModified(true);
    }
    // Printing from the dialog may go to a file; PrintJob's check is not skipped here.
    if (result == QDialog::Accepted)
        return PrintJob(true);
    TPreviewJob job;
    job.Document = document;
    job.Plan = output::MakeOutputPlan(dialog.Request(), project.Table(), project.QuantityCtrlCol());
    job.Start = dialog.Request().Start;
    job.CurrentRow = project.Table().CurrentRow();
    job.AdjustXmm = FMain.Settings().AdjustPrinterX;
    job.AdjustYmm = FMain.Settings().AdjustPrinterY;
    job.LoadRecord = [&project](int row, const QString& copy) {
        project.UpdateDataGraphs(row, copy);
    };
    // The check runs before the preview opens; cancelling it opens no preview.
    if (!ConfirmLabels(job.Plan, QStringLiteral("Preview anyway")))
        return false;
    auto* preview = new TForm_Preview(std::move(job), &FMain);
    FPreview = preview;
    FMain.RegisterDialog(preview);
    // Print in the preview opens the print dialog on the same labels; a cancelled print
    // returns to the preview.
    bool printed = false;
    // Printing from the preview calls this method again in print mode. printed is captured by
    // reference, which holds because exec below blocks inside this call.
    preview->PrintRequested = [this, &printed] {
        printed = RunOutputDialog(true);
        return printed;
    };
    preview->exec();
    delete preview;
    FMain.ReloadCurrentRecord();
    return printed;
}

bool TOutputCommands::PrintJob(bool allowFile, bool checked) {
    TForm_Output& dialog = *OutputDialog();
    TDocument& document = *FMain.Document();
    app::TLabelProject& project = FMain.Project();
    // A file is the target only when files are allowed, the dialog asks for one and a file name
    // was given.
    const bool toFile = allowFile && dialog.PrintToFile() && !dialog.FileName().isEmpty();
    const QString name = dialog.PrinterName();
    // A printer named by a socket address is sent raw ZPL instead of going through the system
    // printer.
    if (!toFile && output::IsSocketAddress(name))
        return PrintToLabelPrinter(name, checked);
    TAdvPrinter& printer = toFile ? AdvPrinter() : Printer();
    const int index = name.isEmpty() ? -1 : printer.IndexOfPrinter(name);
    // An unknown printer name ends the job without a message. For a file an index of -1 is
    // allowed, and the printer index is left as it was.
    if (!toFile && index < 0)
        return false;
    if (index >= 0) {
        printer.SetPrinterIndex(index);
        document.PageOptions()->SetCurPrinterName(name);
    }
    const QString target = QFileInfo(dialog.FileName()).absoluteFilePath();
    printer.SetPrintToFile(toFile);
    printer.SetOutputFilename(target);
    printer.SetTitle(QFileInfo(FMain.CurrentFileName()).completeBaseName());

    const output::OutputRequest request = dialog.Request();
    const output::OutputPlan plan =
        output::MakeOutputPlan(request, project.Table(), project.QuantityCtrlCol());
    // checked is true when the caller has already run the check, so the same labels are not
    // checked twice.
    if (!checked && !ConfirmLabels(plan, QStringLiteral("Print anyway")))
        return false;
    output::PrintOptions options;
    options.Start = request.Start;
    options.Copies = dialog.Copies();
    options.AdjustXmm = FMain.Settings().AdjustPrinterX;
    options.AdjustYmm = FMain.Settings().AdjustPrinterY;
    options.CurrentRow = project.Table().CurrentRow();
    // The printer's own correction on top of the general one.
    if (!toFile) {
        QSettings store(FMain.SettingsPath(), QSettings::IniFormat);
        if (const auto profile = app::LoadPrinterProfile(store, name))
            output::AddPrinterCorrection(options, *profile);
    }

    // Every print goes into the print log; when the log cannot be written the user decides.
    output::PrintJob logged = cli::LoggedJob(FMain.CurrentFileName(), project, plan, request,
                                             options, output::JobSource::Designer, true,
                                             toFile ? QStringLiteral("file:") + target : name);
    const std::unique_ptr<output::PrintLog> log = BeginLoggedJob(logged);
    // With no log and the user declining to print without one, nothing is printed. A null log with
    // FLogSkipped set prints without recording.
    if (!log && !FLogSkipped)
        return false;
    QString failure;
    int printedLabels = 0;

    // A maximum of at least 1 keeps an empty plan from showing a busy bar.
    QProgressDialog progress(QStringLiteral("Printing..."), QStringLiteral("Cancel"), 0,
                             std::max(plan.Count, 1), &FMain);
    progress.setObjectName(QStringLiteral("Form_PrintProgress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setValue(0);
    bool cancelled = false;
    bool done = false;
    try {
        const output::JobResult result = output::PrintPages(
            document, plan, options, printer,
            [&project](int row, const QString& copy) { project.UpdateDataGraphs(row, copy); },
            [&](int labels, int) {
                progress.setValue(labels);
                QApplication::processEvents();
                // Cancelling aborts the printer and returns false, so PrintPages stops at this
                // label.
                if (progress.wasCanceled()) {
                    // Dropping the job here leaves neither a file nor a printer job behind.
                    cancelled = true;
                    printer.Abort();
                    return false;
                }
                return true;
            });
        // Only a run that was not stopped counts as done and reaches the success message.
        done = !result.Stopped;
        printedLabels = result.Labels;
    } catch (const TPrinterError& e) {
        failure = e.text;
        if (!cancelled)
            ShowError(e.text);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
        if (!cancelled)
            ShowError(failure);
    }
    progress.reset();
    // The log receives an empty reason for a finished job, "cancelled by the user" for a cancel,
    // or the error text otherwise.
    EndLoggedJob(log.get(), logged.Id, printedLabels,
                 done        ? QString()
                 : cancelled ? QStringLiteral("cancelled by the user")
                             : failure);
    FMain.ReloadCurrentRecord();
    if (!done)
        return false;
    // The message counts the labels in the plan, not printedLabels.
    const QString labels =
        plan.Count == 1 ? QStringLiteral("1 label") : QStringLiteral("%1 labels").arg(plan.Count);
    FLastResult = toFile ? QStringLiteral("Printed %1 to %2.").arg(labels, target)
                         : QStringLiteral("Printed %1 on the printer %2.").arg(labels, name);
    TPrompts& prompts = PromptsFor(&FMain);
    // A printer job gets a plain message; a file job offers to open the folder that holds the
    // file.
    if (!toFile)
        prompts.ShowMessage(&FMain, FMain.Language().SoftwareName(), FLastResult);
    else if (prompts.Ask(&FMain, FMain.Language().SoftwareName(),
                         FLastResult + QStringLiteral(" Open the folder that holds it now?")))
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(target).absolutePath()));
    return true;
}

output::PreflightReport TOutputCommands::RunCheck(const output::OutputPlan& plan,
                                                  const output::PreflightOptions& options) {
    TDocument& document = *FMain.Document();
    app::TLabelProject& project = FMain.Project();
    // The wait cursor covers the whole check, which loads every checked row into the document.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const output::PreflightReport report = output::CheckLabels(
        document, project.Table(), output::RowsOfPlan(plan, project.Table().CurrentRow()),
        [&project](int row, const QString& copy) { project.UpdateDataGraphs(row, copy); }, options);
    QApplication::restoreOverrideCursor();
    // The check moves the document through the rows, so the current record is loaded again
    // afterwards.
    FMain.ReloadCurrentRecord();
    return report;
}

bool TOutputCommands::ConfirmLabels(const output::OutputPlan& plan, const QString& proceedText,
                                    const output::PreflightOptions& options) {
    if (!FMain.Document())
        return false;
    const output::PreflightReport report = RunCheck(plan, options);
    // A clean report proceeds with no dialog.
    if (report.Clean())
        return true;
    TForm_Findings findings(report, proceedText, &FMain);
    return findings.exec() == QDialog::Accepted;
}

void TOutputCommands::CheckLabels() {
    TDocument* document = FMain.Document();
    if (!document)
        return;
    app::TLabelProject& project = FMain.Project();
    output::OutputRequest request;
    // The Check labels command checks every row when the label takes data from the grid, and
    // otherwise identical copies, with the request's other values left at their defaults.
    request.Mode = data::HasDataFromGrid(*document) ? output::OutputMode::AllRows
                                                    : output::OutputMode::IdenticalCopies;
    TForm_Findings findings(
        RunCheck(output::MakeOutputPlan(request, project.Table(), project.QuantityCtrlCol())),
        QString(), &FMain);
    findings.exec();
}

// Only profiles named by a socket address count as label printers; other profile names are left
// out.
QStringList TOutputCommands::LabelPrinters() const {
    QSettings store(FMain.SettingsPath(), QSettings::IniFormat);
    QStringList names;
    for (const QString& name : app::PrinterProfileNames(store))
        if (output::IsSocketAddress(name))
            names.append(name);
    return names;
}

bool TOutputCommands::PrintToLabelPrinter(const QString& address, bool checked) {
    TForm_Output& dialog = *OutputDialog();
    TDocument& document = *FMain.Document();
    app::TLabelProject& project = FMain.Project();
    QString host;
    // The default port holds unless the address names one; ParseSocketAddress fills host, port and
    // error.
    int port = output::kRawPrintPort;
    QString error;
    if (!output::ParseSocketAddress(address, host, port, error)) {
        ShowError(error);
        return false;
    }
    // The printer's profile gives its resolution, offsets, darkness, speed and bar reduction.
    output::ZplOptions zpl;
    {
        QSettings store(FMain.SettingsPath(), QSettings::IniFormat);
        // The profile may be absent, and it is passed on as loaded.
        output::UsePrinterProfile(zpl, app::LoadPrinterProfile(store, address));
    }
    zpl.JobCopies = dialog.Copies();
    zpl.CurrentRow = project.Table().CurrentRow();
    const output::OutputRequest request = dialog.Request();
    const output::OutputPlan plan =
        output::MakeOutputPlan(request, project.Table(), project.QuantityCtrlCol());
    // The check uses the label printer's resolution and whole-dot modules, so barcodes are judged
    // as that printer will draw them.
    output::PreflightOptions check;
    check.DotsPerInch = zpl.Dpi;
    check.WholeDotModules = true;
    if (!checked && !ConfirmLabels(plan, QStringLiteral("Print anyway"), check))
        return false;

    // Only copies and the current row are logged for a raw job; the offsets go into the ZPL
    // options instead.
    output::PrintOptions logged;
    logged.Copies = zpl.JobCopies;
    logged.CurrentRow = zpl.CurrentRow;
    output::PrintJob job = cli::LoggedJob(FMain.CurrentFileName(), project, plan, request, logged,
                                          output::JobSource::Designer, true, address);
    const std::unique_ptr<output::PrintLog> log = BeginLoggedJob(job);
    if (!log && !FLogSkipped)
        return false;

    QProgressDialog progress(QStringLiteral("Printing..."), QStringLiteral("Cancel"), 0,
                             std::max(plan.Count, 1), &FMain);
    progress.setObjectName(QStringLiteral("Form_PrintProgress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    QString failure;
    int labels = 0;
    bool cancelled = false;
    try {
        // Each chunk of ZPL is written to the link as WriteZpl produces it.
        const auto link = output::OpenRawLink(host, port, 10000);
        const output::JobResult result = output::WriteZpl(
            document, plan, zpl, [&link](const QByteArray& bytes) { link->Write(bytes); },
            [&project](int row, const QString& copy) { project.UpdateDataGraphs(row, copy); },
            [&](int done, int) {
                progress.setValue(done);
                QApplication::processEvents();
                // The cancel state is read at every progress call, and a cancel stops WriteZpl.
                cancelled = progress.wasCanceled();
                return !cancelled;
            });
        // The link is closed only after a write that did not throw.
        link->Close();
        labels = result.Labels;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    progress.reset();
    FMain.ReloadCurrentRecord();
    // A failure takes precedence over a cancel in the log, and the labels sent before either are
    // recorded.
    EndLoggedJob(log.get(), job.Id, labels,
                 !failure.isEmpty() ? failure
                 : cancelled        ? QStringLiteral("cancelled by the user")
                                    : QString());
    if (!failure.isEmpty()) {
        ShowError(failure);
        return false;
    }
    if (cancelled)
        return false;
    // Unlike PrintJob, the message counts the labels actually sent.
    FLastResult =
        QStringLiteral("Printed %1 on the label printer %2.")
            .arg(labels == 1 ? QStringLiteral("1 label") : QStringLiteral("%1 labels").arg(labels),
                 address);
    PromptsFor(&FMain).ShowMessage(&FMain, FMain.Language().SoftwareName(), FLastResult);
    return true;
}

std::unique_ptr<output::PrintLog> TOutputCommands::BeginLoggedJob(output::PrintJob& job) {
    // FLogSkipped is reset for each job, so declining the log once does not carry over.
    FLogSkipped = false;
    // The file's hash is dropped when the template is unsaved or modified, since what is printed
    // is then not the file on disk.
    if (FMain.CurrentFileName().isEmpty() || FMain.DocumentModified())
        job.TemplateSha256.clear(); // what was printed is not the file on disk
    if (job.Template.isEmpty())
        job.Template = QStringLiteral("Untitled");
    try {
        auto log = std::make_unique<output::PrintLog>();
        log->Begin(job);
        return log;
    } catch (const output::PrintLogError& e) {
        // FLogSkipped is true only when the user agrees to print without a record; callers go on
        // only then.
        FLogSkipped =
            PromptsFor(&FMain).Ask(&FMain, FMain.Language().SoftwareName(),
                                   e.text + QStringLiteral(" Print without recording the job?"));
        return nullptr;
    }
}

void TOutputCommands::EndLoggedJob(output::PrintLog* log, qint64 id, int labels,
                                   const QString& failure) {
    // A job printed without a log has nothing to finish.
    if (!log)
        return;
    try {
        if (failure.isEmpty())
            log->Finish(id, labels);
        else
            log->Fail(id, failure, labels);
    } catch (const output::PrintLogError& e) {
        // A log error is shown, but the job's outcome and return value stay as they were.
        ShowError(e.text);
    }
}

void TOutputCommands::Print() {
    RunOutputDialog(true);
}

void TOutputCommands::Preview() {
    RunOutputDialog(false);
}

void TOutputCommands::Export() {
    TForm_ExportToFile& dialog = *ExportDialog();
    // On the first opening the dialog's path is empty, so InitExportDialog falls back to the
    // documents folder; later openings keep the last path.
    dialog.InitExportDialog(dialog.Path(), FMain.Settings().ExportDPI);
    dialog.exec();
    FMain.ReloadCurrentRecord();
}

// Registers the four command handlers on the main window; the commands object is owned by the
// window, so the captured pointer lives as long as the handlers.
TOutputCommands* InstallOutputDialogs(TForm_Main& main) {
    auto* commands = new TOutputCommands(main);
    main.SetCommandHandler(QStringLiteral("Act_Print"), [commands] { commands->Print(); });
    main.SetCommandHandler(QStringLiteral("Act_Preview"), [commands] { commands->Preview(); });
    main.SetCommandHandler(QStringLiteral("Act_ExportPic"), [commands] { commands->Export(); });
    main.SetCommandHandler(QStringLiteral("Act_CheckLabels"),
                           [commands] { commands->CheckLabels(); });
    return commands;
}

} // namespace strellis::design
