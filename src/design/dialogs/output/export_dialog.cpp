/*
 * Lays out the export dialog and runs an export from it. The constructor builds the format,
 * resolution, label-set, mode, folder and name controls, and connects every mode or format change
 * to UpdateComponents, which recomputes which controls are enabled, shown and labelled.
 * InitExportDialog has to run before each opening: it refreshes the folder, the name columns and
 * the row limits from the project. DoExport checks the choices, asks before replacing files and
 * runs the ConfirmLabels check, then calls output::ExportLabels. That call's progress callback
 * pumps events, so the Do button (relabelled Stop by SetRunning) can set FStop while the run is
 * going.
 */
#include "design/dialogs/output/export_dialog.h"

#include "app/project/label_project.h"
#include "data/binding.h"
#include "design/widgets/controls.h"
#include "design/widgets/label_set_group.h"
#include "design/widgets/prompts.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

namespace strellis::design {

namespace {

// CBox_Format order.
constexpr output::ExportFormat kFormats[] = {output::ExportFormat::Pdf, output::ExportFormat::Jpg,
                                             output::ExportFormat::Png, output::ExportFormat::Tif,
                                             output::ExportFormat::Bmp, output::ExportFormat::Gif};

} // namespace

// Every widget is parented to the dialog, so Qt deletes them with it; the members are raw pointers
// into that tree.
TForm_ExportToFile::TForm_ExportToFile(app::TLabelProject& project, QWidget* parent)
    : QDialog(parent), FProject(project) {
    setObjectName(QStringLiteral("Form_ExportToFile"));
    setWindowTitle(QStringLiteral("Export to File"));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QGridLayout;
    FFormat = new QComboBox(this);
    FFormat->setObjectName(QStringLiteral("CBox_Format"));
    FFormat->addItems(
        {QStringLiteral("PDF - Portable Document Format"), QStringLiteral("JPG - JPEG Image File"),
         QStringLiteral("PNG - Portable Network Graphics"),
         QStringLiteral("TIF -  TIFF Image File"), QStringLiteral("BMP - Bitmap File"),
         QStringLiteral("GIF - GIF Image File")});
    // The range 20..2400 matches the clamp in InitExportDialog; 72 only holds until
    // InitExportDialog sets the value from the settings.
    FDpi = SpinEdit("SEdt_ExportDPI", 20, 2400, this);
    FDpi->setValue(72);
    FDpi->setSuffix(QStringLiteral(" dpi"));
    top->addWidget(new QLabel(QStringLiteral("Format:"), this), 0, 0);
    top->addWidget(FFormat, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Resolution:"), this), 1, 0);
    top->addWidget(FDpi, 1, 1);
    layout->addLayout(top);

    FLabelSet = new TLabelSetGroup(this);
    layout->addWidget(FLabelSet);

    auto* modeBox = new QGroupBox(QStringLiteral("Mode"), this);
    auto* modeLayout = new QHBoxLayout(modeBox);
    // Label / File is the starting mode; the three buttons share one group box, so Qt makes them
    // exclusive.
    FLabelMode = Radio("RBtn_1Label1File", QStringLiteral("Label / File"), modeBox);
    FLabelMode->setChecked(true);
    FPageMode = Radio("RBtn_1Page1File", QStringLiteral("Page / File"), modeBox);
    FAllMode = Radio("RBtn_AllPage1File", QStringLiteral("All pages / File"), modeBox);
    modeLayout->addWidget(FLabelMode);
    modeLayout->addWidget(FPageMode);
    modeLayout->addWidget(FAllMode);
    layout->addWidget(modeBox);

    auto* fileLayout = new QGridLayout;
    FPath = new QLineEdit(this);
    FPath->setObjectName(QStringLiteral("Edt_Path"));
    FBrowse = new QPushButton(QStringLiteral("..."), this);
    FBrowse->setObjectName(QStringLiteral("Btn_Browse"));
    // Room for a real folder path; the browse button stays small.
    FPath->setMinimumWidth(360);
    FBrowse->setMaximumWidth(40);
    fileLayout->addWidget(new QLabel(QStringLiteral("Path:"), this), 0, 0);
    fileLayout->addWidget(FPath, 0, 1, 1, 2);
    fileLayout->addWidget(FBrowse, 0, 3);
    FNameLabel = new QLabel(this);
    FNameLabel->setObjectName(QStringLiteral("Lab_Name"));
    FName = new QComboBox(this);
    FName->setObjectName(QStringLiteral("CBox_Name"));
    FExtLabel = new QLabel(this);
    FExtLabel->setObjectName(QStringLiteral("Lab_ExtName"));
    fileLayout->addWidget(new QLabel(QStringLiteral("File name:"), this), 1, 0);
    // FPdfName shares grid row 1 with FNameLabel, FName and FExtLabel. UpdateComponents shows
    // FPdfName only in the all-pages mode and the other three only outside it, so they never show
    // at once.
    FPdfName = new QLineEdit(output::AllPagesFileName(), this);
    FPdfName->setObjectName(QStringLiteral("Edt_PdfName"));
    fileLayout->addWidget(FNameLabel, 1, 1);
    fileLayout->addWidget(FPdfName, 1, 1, 1, 3);
    fileLayout->addWidget(FName, 1, 2);
    fileLayout->addWidget(FExtLabel, 1, 3);
    layout->addLayout(fileLayout);

    FProgress = new QProgressBar(this);
    FProgress->setObjectName(QStringLiteral("PBar_Progress"));
    FProgress->setValue(0);
    layout->addWidget(FProgress);
    auto* buttons = new QHBoxLayout;
    FDo = new QPushButton(QStringLiteral("Export"), this);
    FDo->setObjectName(QStringLiteral("Btn_Do"));
    FDo->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    buttons->addStretch();
    buttons->addWidget(FDo);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // toggled fires for the button that was unchecked as well as the one now checked, so
    // UpdateComponents runs twice per switch; it only sets states, so the repeat is harmless.
    for (QRadioButton* button : {FLabelMode, FPageMode, FAllMode})
        connect(button, &QRadioButton::toggled, this, [this] { UpdateComponents(); });
    connect(FFormat, &QComboBox::currentIndexChanged, this, [this] { UpdateComponents(); });
    // One button both starts and stops: while a run is going, a click only sets FStop, which the
    // progress callback in DoExport returns as false on its next call.
    connect(FDo, &QPushButton::clicked, this, [this] {
        if (FRunning)
            FStop = true;
        else
            DoExport();
    });
    // Setting FStop before reject means a run in progress ends at its next progress callback.
    connect(cancel, &QPushButton::clicked, this, [this] {
        FStop = true;
        reject();
    });
    connect(FBrowse, &QPushButton::clicked, this, [this] {
        // The folder chooser starts at the typed path; an empty answer (cancelled) leaves the
        // field as it was.
        const QString folder =
            PromptsFor(this).ChooseFolder(this, QStringLiteral("Select Directory"), Path());
        if (!folder.isEmpty())
            FPath->setText(QDir::toNativeSeparators(folder));
    });
    UpdateComponents();
}

void TForm_ExportToFile::InitExportDialog(const QString& path, int dpi) {
    // DefaultFolder is reset on every call; DoExport creates a missing folder only when the chosen
    // path equals it.
    DefaultFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A blank or whitespace-only path falls back to the documents folder, in native separators.
    FPath->setText(path.trimmed().isEmpty() ? QDir::toNativeSeparators(DefaultFolder) : path);
    FDpi->setValue(std::clamp(dpi, 20, 2400));
    FName->clear();
    // mid(1) drops the first data column, so entry i of FName stands for column i + 1, the mapping
    // DoExport uses.
    FName->addItems(FProject.Table().GetDataColumns().mid(1));
    FName->setCurrentIndex(FName->count() > 0 ? 0 : -1);
    Bol_HasDataFromGrid = data::HasDataFromGrid(FProject.Document());
    // One less than the table's row count, never below 1: a table of 11 rows gives 10, one of 0 or
    // 1 rows gives 1.
    const int rows = std::max(FProject.Table().RowCount() - 1, 1);
    FLabelSet->SetLimits(output::kMaxPlanLabels, rows);
    // The range end is widened to all rows only on the first opening with grid data; later
    // openings keep the range the user left.
    if (FirstRun && Bol_HasDataFromGrid)
        FLabelSet->SetRangeEnd(rows);
    FirstRun = false;
    UpdateComponents();
}

output::ExportFormat TForm_ExportToFile::Format() const {
    // The clamp turns an index of -1 (no selection) into 0, which is PDF; the indexes follow the
    // kFormats order.
    return kFormats[std::clamp(FFormat->currentIndex(), 0, 5)];
}

QString TForm_ExportToFile::Path() const {
    return FPath->text().trimmed();
}

QString TForm_ExportToFile::PdfName() const {
    return FPdfName->text();
}

int TForm_ExportToFile::Dpi() const {
    return FDpi->value();
}

void TForm_ExportToFile::UpdateComponents() {
    // Every format except PDF is a raster format. All pages in one file exists only for PDF, so
    // switching to PNG with that mode checked moves the choice to Page / File, which calls this
    // method again through toggled.
    const bool raster = Format() != output::ExportFormat::Pdf;
    FDpi->setEnabled(raster && !FRunning);
    FAllMode->setEnabled(!raster && !FRunning);
    if (raster && FAllMode->isChecked())
        FPageMode->setChecked(true);
    // The column combo is offered only for one file per label, only with grid data and only when
    // there is at least one name column.
    const bool names = FLabelMode->isChecked() && Bol_HasDataFromGrid && FName->count() > 0;
    const bool onePdf = FAllMode->isChecked();
    FNameLabel->setVisible(!onePdf);
    FPdfName->setVisible(onePdf);
    FPdfName->setEnabled(!FRunning);
    FName->setVisible(names);
    FExtLabel->setVisible(names);
    const QString ext = output::ExtensionOf(Format());
    FExtLabel->setText(ext);
    // The label shows the file-name pattern. With a name column it ends in " -", and the combo and
    // the extension label follow it; without one it is "Label(1..n)" plus the extension.
    if (FLabelMode->isChecked())
        FNameLabel->setText(names ? QStringLiteral("Label(1..n) -")
                                  : QStringLiteral("Label(1..n)") + ext);
    else if (FPageMode->isChecked())
        FNameLabel->setText(QStringLiteral("Page(1..n)") + ext);
    else
        FNameLabel->setText(output::AllPagesFileName());
    FLabelSet->SetChoices(Bol_HasDataFromGrid, FRunning);
}

void TForm_ExportToFile::SetRunning(bool running) {
    FRunning = running;
    // FDpi, FAllMode and FPdfName are not in this list because UpdateComponents already sets them
    // with FRunning taken into account.
    for (QWidget* w :
         std::initializer_list<QWidget*>{FFormat, FLabelMode, FPageMode, FPath, FBrowse, FName})
        w->setEnabled(!running);
    FDo->setText(running ? QStringLiteral("Stop") : QStringLiteral("Export"));
    UpdateComponents();
}

void TForm_ExportToFile::DoExport() {
    const output::OutputRequest request = FLabelSet->Request();
    const output::OutputPlan plan =
        output::MakeOutputPlan(request, FProject.Table(), FProject.QuantityCtrlCol());
    output::ExportOptions options;
    options.Format = Format();
    // When neither of the first two buttons is checked, the third, all pages in one file, must be.
    options.Mode = FLabelMode->isChecked()  ? output::ExportMode::LabelPerFile
                   : FPageMode->isChecked() ? output::ExportMode::PagePerFile
                                            : output::ExportMode::AllPagesOneFile;
    options.Dpi = FDpi->value();
    options.Folder = QDir::fromNativeSeparators(Path());
    options.CurrentRow = FProject.Table().CurrentRow();
    if (options.Mode == output::ExportMode::AllPagesOneFile) {
        // AllPagesFileNameFrom gives an empty name for input that cannot be a file name; a valid
        // result is written back, so the field shows the name actually used.
        options.AllPagesName = output::AllPagesFileNameFrom(FPdfName->text());
        if (options.AllPagesName.isEmpty()) {
            PromptsFor(this).ShowError(
                this, QStringLiteral("Error"),
                QStringLiteral("\"%1\" cannot be a file name: type a plain name such as "
                               "Labels.pdf, without / or \\ : * ? \" < > | and not starting "
                               "with a dot.")
                    .arg(FPdfName->text().trimmed()));
            return;
        }
        FPdfName->setText(options.AllPagesName);
    }
    // FName is visible only when UpdateComponents allowed names. The +1 undoes the mid(1) of
    // InitExportDialog, and ExportLabels gets each row's name by calling NameOfRow.
    if (FName->isVisible() && FName->currentIndex() >= 0) {
        const int column = FName->currentIndex() + 1;
        options.NameColumn = column;
        options.NameOfRow = [this, column](int row) { return FProject.Table().Cell(column, row); };
    }
    // The offered folder is made when missing; one the user typed must exist.
    if (!DefaultFolder.isEmpty() &&
        QDir::cleanPath(options.Folder) == QDir::cleanPath(DefaultFolder) &&
        !QFileInfo::exists(options.Folder) && !QDir().mkpath(options.Folder)) {
        // Reached only when the chosen folder is the offered default, is missing and cannot be
        // made; a typed folder is never created here.
        PromptsFor(this).ShowError(
            this, QStringLiteral("Error"),
            QStringLiteral("The folder %1 cannot be made: choose another folder with the ... "
                           "button.")
                .arg(QDir::toNativeSeparators(options.Folder)));
        return;
    }
    // Files of an earlier export with the names this one writes are replaced only when the
    // user says so.
    const QString extension = output::ExtensionOf(options.Format);
    // The patterns are wildcards, so in the label mode any file starting with "Label" and ending
    // in the extension counts, not only the names this run will write.
    const QStringList pattern = options.Mode == output::ExportMode::LabelPerFile
                                    ? QStringList{QStringLiteral("Label*") + extension}
                                : options.Mode == output::ExportMode::PagePerFile
                                    ? QStringList{QStringLiteral("Page*") + extension}
                                    : QStringList{options.AllPagesName};
    // Files only, sorted by name, so the first three listed in the question are the alphabetically
    // first.
    const QStringList existing =
        QDir(options.Folder).entryList(pattern, QDir::Files, QDir::Name | QDir::LocaleAware);
    // At most three names are listed: five matches read "5 files of this export's names (a, b, c,
    // ...)". Answering no ends the export before anything is written.
    if (!existing.isEmpty() &&
        !PromptsFor(this).Ask(
            this, QStringLiteral("Export to File"),
            QStringLiteral("The folder %1 already holds %2 (%3). Replace the "
                           "files of the same names?")
                .arg(QDir::toNativeSeparators(options.Folder),
                     existing.size() == 1
                         ? QStringLiteral("a file of this export's names")
                         : QStringLiteral("%1 files of this export's names").arg(existing.size()),
                     existing.size() <= 3 ? existing.join(QStringLiteral(", "))
                                          : existing.mid(0, 3).join(QStringLiteral(", ")) +
                                                QStringLiteral(", ..."))))
        return;
    // The check before output: the user sees what would be wrong and decides.
    if (ConfirmLabels && !ConfirmLabels(plan))
        return;
    // The stop flag and result are reset before each run. A maximum of at least 1 keeps a plan of
    // 0 labels from turning the bar into a busy indicator, which is what a 0..0 range does.
    FStop = false;
    FResult = {};
    FProgress->setRange(0, std::max(plan.Count, 1));
    FProgress->setValue(0);
    SetRunning(true);
    bool failed = false;
    try {
        // The first callback loads each row and copy into the document before it is drawn; the
        // second reports progress and stops the job when it returns false.
        FResult = output::ExportLabels(
            FProject.Document(), plan, options,
            [this](int row, const QString& copy) { FProject.UpdateDataGraphs(row, copy); },
            [this](int done, int) {
                FProgress->setValue(done);
                // Without processing events here, Stop and Cancel clicks would not arrive until
                // the run ended.
                QApplication::processEvents();
                return !FStop;
            });
    } catch (const std::exception& e) {
        failed = true;
        PromptsFor(this).ShowError(this, QStringLiteral("Error"), QString::fromUtf8(e.what()));
    }
    // Runs after success, stop or error alike, putting the document back on the table's current
    // row as copy "1".
    FProject.UpdateDataGraphs(FProject.Table().CurrentRow(), QStringLiteral("1"));
    SetRunning(false);
    // A stopped run clears the bar, so it does not show a partial count as if the run had
    // finished.
    if (FStop)
        FProgress->setValue(0);
    // After an error the folder question is skipped and the dialog stays open.
    if (failed)
        return;
    // The question is asked after a stopped run as well; only the accept below depends on whether
    // the run finished.
    if (PromptsFor(this).Ask(this, QStringLiteral("Export to File"),
                             QStringLiteral("The files have been exported, Open the "
                                            "folder that saves the exported files "
                                            "now?")))
        QDesktopServices::openUrl(QUrl::fromLocalFile(options.Folder));
    // A finished export closes the dialog; a stopped one leaves it open to run again.
    if (!FResult.Stopped)
        accept();
}

} // namespace strellis::design
