#include "service/folder_watch.h"

#include "app/cli/cli_project.h"
#include "app/cli/data_options.h"
#include "app/project/label_project.h"
#include "data/binding.h"
#include "data/data_table.h"
#include "layout/printers.h"
#include "model/document.h"
#include "output/output_job.h"
#include "output/output_plan.h"
#include "output/preflight.h"
#include "output/print_log.h"
#include "service/label_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/inotify.h>
#include <unistd.h>

#include <exception>

namespace strellis::service {

namespace {

const QString kJournal = QStringLiteral(".strellis-watch");

// The outcome of outputting one file, line by line for its log.
struct Outcome {
    bool Ok = false;
    QStringList Lines;
};

bool WriteText(const QString& path, const QString& text) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

QString ReadText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

QString TemplateOfDataFile(const QString& fileName) {
    const QFileInfo info(fileName);
    if (info.suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) != 0)
        return {};
    QString base = info.completeBaseName();
    if (const qsizetype cut = base.indexOf(QLatin1String("__")); cut >= 0)
        base = base.left(cut);
    return IsPlainTemplateName(base) ? base : QString();
}

FolderWatch::FolderWatch(WatchConfig config) : FConfig(std::move(config)) {
    if (FConfig.OutputFolder.isEmpty())
        FConfig.OutputFolder = QDir(FConfig.Folder).filePath(QStringLiteral("output"));
}

FolderWatch::~FolderWatch() {
    if (FNotify >= 0)
        ::close(FNotify);
}

QString FolderWatch::Start() {
    const QDir folder(FConfig.Folder);
    if (!QFileInfo(FConfig.Folder).isDir())
        return QStringLiteral("the folder %1 does not exist").arg(FConfig.Folder);
    if (!QFileInfo(FConfig.TemplatesFolder).isDir())
        return QStringLiteral("the templates folder %1 does not exist")
            .arg(FConfig.TemplatesFolder);
    if (FConfig.Printer.isEmpty() && FConfig.Format != QLatin1String("pdf") &&
        FConfig.Format != QLatin1String("png"))
        return QStringLiteral("the format is pdf or png, not '%1'").arg(FConfig.Format);
    for (const QString& sub : {QStringLiteral("done"), QStringLiteral("failed"), kJournal})
        if (!folder.mkpath(sub))
            return QStringLiteral("cannot create the folder %1").arg(folder.filePath(sub));
    if (FConfig.Printer.isEmpty() && !QDir().mkpath(FConfig.OutputFolder))
        return QStringLiteral("cannot create the output folder %1").arg(FConfig.OutputFolder);
    // Files renamed into the folder are complete at once.
    FNotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (FNotify >= 0)
        ::inotify_add_watch(FNotify, QFile::encodeName(FConfig.Folder).constData(), IN_MOVED_TO);
    return {};
}

void FolderWatch::ReadRenames() {
    if (FNotify < 0)
        return;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(FNotify, buffer, sizeof buffer);
        if (n <= 0)
            return;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && (event->mask & IN_MOVED_TO)) {
                Seen& seen = FSeen[QFile::decodeName(event->name)];
                seen = Seen();
                seen.RenamedIn = true;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

QList<WatchResult> FolderWatch::Scan(const QDateTime& now) {
    ReadRenames();
    QList<WatchResult> results;
    QStringList present;
    const QFileInfoList files =
        QDir(FConfig.Folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : files) {
        const QString name = info.fileName();
        if (TemplateOfDataFile(name).isEmpty())
            continue;
        present.append(name);
        Seen& seen = FSeen[name];
        if (seen.Size < 0) {
            seen.Size = info.size();
            seen.Modified = info.lastModified();
            seen.Since = now;
        } else if (seen.Size != info.size() || seen.Modified != info.lastModified()) {
            // Still being written.
            seen.Size = info.size();
            seen.Modified = info.lastModified();
            seen.Since = now;
            seen.RenamedIn = false;
        }
        if (seen.RenamedIn || seen.Since.secsTo(now) >= FConfig.SettleSeconds) {
            results.append(Handle(name));
            FSeen.remove(name);
        }
    }
    for (auto it = FSeen.begin(); it != FSeen.end();)
        it = present.contains(it.key()) ? std::next(it) : FSeen.erase(it);
    return results;
}

namespace {

Outcome Output(const WatchConfig& config, const QString& path, const QString& name) {
    Outcome outcome;
    const QString templateName = TemplateOfDataFile(name);
    const QString templatePath = QDir(config.TemplatesFolder).filePath(templateName + ".kzt7");
    outcome.Lines << QStringLiteral("template: %1").arg(templateName);
    if (!QFileInfo(templatePath).isFile()) {
        outcome.Lines << QStringLiteral("error: there is no template %1.kzt7 in %2: name the file "
                                        "after a template (TEMPLATE.csv or TEMPLATE__any.csv)")
                             .arg(templateName, config.TemplatesFolder);
        return outcome;
    }
    app::TLabelProject project;
    if (const QString error = cli::OpenProject(templatePath, project); !error.isEmpty()) {
        outcome.Lines << QStringLiteral("error: ") + error;
        return outcome;
    }
    if (const QString error = cli::LoadDataFileOption(path, {}, {}, project); !error.isEmpty()) {
        outcome.Lines << QStringLiteral("error: ") + error;
        return outcome;
    }
    const QStringList missing = cli::MissingColumns(project.Document(), project.Table());
    if (!missing.isEmpty()) {
        outcome.Lines << QStringLiteral("error: the data have no column \"%1\" (bound in the "
                                        "label); the columns are \"%2\"")
                             .arg(missing.join(QStringLiteral("\", \"")),
                                  project.Table().GetDataColumns().mid(1).join(
                                      QStringLiteral("\", \"")));
        return outcome;
    }
    data::TDataTable& table = project.Table();
    project.UpdateDataGraphs(table.CurrentRow(), QStringLiteral("1"));
    output::OutputRequest request;
    request.Mode = data::HasDataFromGrid(project.Document()) ? output::OutputMode::AllRows
                                                             : output::OutputMode::IdenticalCopies;
    const output::OutputPlan plan =
        output::MakeOutputPlan(request, table, project.QuantityCtrlCol());
    const output::RecordLoader loader = [&project](int row, const QString& copy) {
        project.UpdateDataGraphs(row, copy);
    };
    output::PreflightOptions check;
    check.DotsPerInch = config.Printer.isEmpty() ? 0 : PrinterBackend().Resolution(config.Printer);
    const output::PreflightReport report = output::CheckLabels(
        project.Document(), table, output::RowsOfPlan(plan, table.CurrentRow()), loader, check);
    project.UpdateDataGraphs(table.CurrentRow(), QStringLiteral("1"));
    for (const output::PreflightFinding& finding : report.Findings)
        outcome.Lines << QStringLiteral("problem: ") + output::FindingText(finding);
    if (report.Total() > 0 && !config.KeepGoing) {
        outcome.Lines << QStringLiteral("error: %1 problem(s) found, nothing was output: correct "
                                        "the data and drop the file in again")
                             .arg(report.Total());
        return outcome;
    }
    try {
        if (config.Printer.isEmpty()) {
            const QString base = QFileInfo(name).completeBaseName();
            const bool pdf = config.Format == QLatin1String("pdf");
            const QString folder = QDir(config.OutputFolder).filePath(base);
            if (!QDir().mkpath(folder)) {
                outcome.Lines << QStringLiteral("error: cannot create the folder %1").arg(folder);
                return outcome;
            }
            output::ExportOptions options;
            options.Format = pdf ? output::ExportFormat::Pdf : output::ExportFormat::Png;
            options.Mode =
                pdf ? output::ExportMode::AllPagesOneFile : output::ExportMode::LabelPerFile;
            options.Dpi = 300;
            options.Folder = folder;
            options.CurrentRow = table.CurrentRow();
            const output::JobResult result =
                output::ExportLabels(project.Document(), plan, options, loader);
            outcome.Lines << QStringLiteral("exported %1 label(s) into %2 file(s) in %3")
                                 .arg(result.Labels)
                                 .arg(result.Files.size())
                                 .arg(folder);
        } else {
            TAdvPrinter printer(&PrinterBackend());
            const int index = printer.IndexOfPrinter(config.Printer);
            if (index < 0) {
                outcome.Lines
                    << QStringLiteral("error: there is no printer named '%1'").arg(config.Printer);
                return outcome;
            }
            printer.SetPrinterIndex(index);
            printer.SetPrintToFile(false);
            printer.SetTitle(templateName);
            output::PrintJob job;
            job.Template = templateName;
            job.TemplatePath = QFileInfo(templatePath).absoluteFilePath();
            job.TemplateSha256 = output::FileSha256(templatePath);
            job.Printer = config.Printer;
            cli::RecordsOfRows(table, output::RowsOfPlan(plan, table.CurrentRow()), job.Columns,
                               job.Records);
            job.Options = QStringLiteral("{\"mode\":\"rows\"}");
            job.Source = output::JobSource::Service;
            if (config.Log)
                config.Log->Begin(job);
            output::PrintOptions options;
            options.CurrentRow = table.CurrentRow();
            try {
                const output::JobResult result =
                    output::PrintPages(project.Document(), plan, options, printer, loader);
                if (config.Log)
                    config.Log->Finish(job.Id, result.Labels);
                outcome.Lines << QStringLiteral("printed %1 label(s) to %2 (job %3)")
                                     .arg(result.Labels)
                                     .arg(config.Printer)
                                     .arg(job.Id);
            } catch (const TPrinterError& e) {
                if (config.Log)
                    config.Log->Fail(job.Id, e.text);
                throw;
            }
        }
    } catch (const TPrinterError& e) {
        outcome.Lines << QStringLiteral("error: ") + e.text;
        return outcome;
    } catch (const output::PrintLogError& e) {
        outcome.Lines << QStringLiteral("error: ") + e.text;
        return outcome;
    } catch (const std::exception& e) {
        outcome.Lines << QStringLiteral("error: ") + QString::fromUtf8(e.what());
        return outcome;
    }
    outcome.Ok = true;
    return outcome;
}

} // namespace

WatchResult FolderWatch::Handle(const QString& name) {
    const QDir folder(FConfig.Folder);
    const QString path = folder.filePath(name);
    const QString stateFile = folder.filePath(kJournal + QLatin1Char('/') + name + ".state");
    const QString sha = output::FileSha256(path);
    const QString state = ReadText(stateFile);

    Outcome outcome;
    if (!sha.isEmpty() && state.startsWith(sha + QStringLiteral(" done "))) {
        // Output before the watcher stopped; only the move was left to do.
        outcome.Ok = state.trimmed().endsWith(QLatin1String("ok"));
        outcome.Lines << QStringLiteral("already handled before the watcher was restarted; not "
                                        "output again");
    } else if (!sha.isEmpty() && state.startsWith(sha + QStringLiteral(" started"))) {
        outcome.Lines << QStringLiteral("error: the watcher stopped while this file was being "
                                        "output; it is not output again, since part of it may "
                                        "be out already: check the output (or the print log) "
                                        "and drop in what is missing");
    } else {
        WriteText(stateFile, sha + QStringLiteral(" started\n"));
        outcome = Output(FConfig, path, name);
        WriteText(stateFile,
                  sha + QStringLiteral(" done ") + (outcome.Ok ? "ok" : "failed") + "\n");
    }

    const QString target = outcome.Ok ? QStringLiteral("done") : QStringLiteral("failed");
    QString moved = folder.filePath(target + QLatin1Char('/') + name);
    if (QFileInfo::exists(moved))
        moved = folder.filePath(
            target + QLatin1Char('/') +
            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmsszzz-")) + name);
    const QString header = QStringLiteral("%1 %2: %3\n")
                               .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODate), name,
                                    outcome.Ok ? QStringLiteral("done") : QStringLiteral("failed"));
    WriteText(moved + QStringLiteral(".log"),
              header + outcome.Lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    if (QFile::rename(path, moved))
        QFile::remove(stateFile);
    return {name, outcome.Ok, moved};
}

} // namespace strellis::service
