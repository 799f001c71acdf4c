/*
 * Holds one process-wide print backend, made lazily from a registered factory or, without one, a
 * backend with no printers. TAdvPrinter caches the printer names and one device mode per printer,
 * each read from the backend once and dropped on Refresh. A job runs BeginDoc, then NewPage for
 * each further page, then EndDoc or Abort; it paints through QPainter into a QPdfWriter on a
 * temporary spool file. EndDoc then either copies the spool into a QSaveFile, adding a copy-count
 * update when there is more than one copy, or hands the spool file to the backend by name.
 */
#include "layout/printers.h"

#include "files/complete_file.h"
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>

namespace strellis {

namespace {

// Null until the first PrinterBackend call, and again after SetPrinterBackend(nullptr).
std::unique_ptr<TPrinterBackend>& BackendSlot() {
    static std::unique_ptr<TPrinterBackend> backend;
    return backend;
}

TPrinterBackendFactory& SystemFactory() {
    static TPrinterBackendFactory factory = nullptr;
    return factory;
}

// What a program sees until it installs the print system: no printers.
class TNoPrinterBackend : public TPrinterBackend {
public:
    QList<TPrinterDevice> Printers() override { return {}; }
    QString DefaultPrinterName() override { return {}; }
    bool DefaultDeviceMode(const QString&, TDeviceMode&) override { return false; }
    bool Papers(const QString&, TPaperList&) override { return false; }
    int Resolution(const QString&) override { return 0; }
    void SubmitPdf(const QString&, const QString&, const QString&, const TDeviceMode&) override {
        throw TPrinterError(QStringLiteral("No printers are installed!"));
    }
};

// Used by Metrics when no printer is selected or the backend reports zero or less.
constexpr int kDefaultResolution = 600;

// A PDF has no driver to make copies, so a file job records its copy count the way PDF does:
// the catalog's viewer preference /NumCopies, which print dialogs take as their default. It
// is added as an incremental update (a new catalog object, xref section and trailer) so the
// pages written by the PDF writer stay untouched. False when the file is not laid out as
// expected.
// Returns the update to append to `pdf`, empty when the file is not laid out as expected.
QByteArray CopyCountUpdate(const QByteArray& pdf, int copies) {
    // Latin-1 maps each byte to one character and back, so the captured text converts back to the
    // same bytes.
    const QString text = QString::fromLatin1(pdf);

    // Captures the object number and the catalog dictionary; the (?!endobj) guard keeps a match
    // from running across the end of an earlier object.
    static const QRegularExpression catalogRe(
        QStringLiteral("(\\d+) 0 obj\\s*(<<(?:(?!endobj).)*?/Type\\s*/Catalog.*?>>)\\s*endobj"),
        QRegularExpression::DotMatchesEverythingOption);
    QRegularExpressionMatch catalog;
    for (auto it = catalogRe.globalMatch(text); it.hasNext();)
        catalog = it.next(); // the last catalog is the one in force
    // The last trailer's dictionary and its startxref value, which becomes /Prev of the new
    // trailer.
    static const QRegularExpression trailerRe(
        QStringLiteral("trailer\\s*(<<.*?>>)\\s*startxref\\s*(\\d+)"),
        QRegularExpression::DotMatchesEverythingOption);
    QRegularExpressionMatch trailer;
    for (auto it = trailerRe.globalMatch(text); it.hasNext();)
        trailer = it.next();
    if (!catalog.hasMatch() || !trailer.hasMatch())
        return {};

    // Removing the closing ">>" lets the new key go inside the same dictionary. For example, "<<
    // /Type /Catalog /Pages 2 0 R >>" with 3 copies becomes "<< /Type /Catalog /Pages 2 0 R
    // /ViewerPreferences << /NumCopies 3 >>\n>>".
    QString dict = catalog.captured(2).trimmed();
    dict.chop(2); // the closing ">>"
    dict += QStringLiteral("/ViewerPreferences << /NumCopies %1 >>\n>>").arg(copies);
    QString trailerDict = trailer.captured(1).trimmed();
    trailerDict.chop(2);
    trailerDict += QStringLiteral("/Prev %1\n>>").arg(trailer.captured(2));

    // Offsets count bytes of the whole file, which is the PDF followed by this update, so the
    // leading newline counts. With a 5000-byte PDF the object starts at 5001.
    QByteArray update = "\n";
    const qint64 objectOffset = pdf.size() + update.size();
    update += QStringLiteral("%1 0 obj\n%2\nendobj\n").arg(catalog.captured(1), dict).toLatin1();
    const qint64 xrefOffset = pdf.size() + update.size();
    // A one-entry xref subsection for the catalog's object number. The entry is a 10-digit offset,
    // then generation 00000 and "n", which is 20 bytes with the trailing space and newline.
    // startxref points at this new xref.
    update += QStringLiteral("xref\n%1 1\n%2 00000 n \ntrailer\n%3\nstartxref\n%4\n%%EOF\n")
                  .arg(catalog.captured(1))
                  .arg(objectOffset, 10, 10, QLatin1Char('0'))
                  .arg(trailerDict)
                  .arg(xrefOffset)
                  .toLatin1();
    return update;
}

} // namespace

TPrinterBackend& PrinterBackend() {
    auto& slot = BackendSlot();
    // Created only when first needed; a registered factory wins over the empty backend.
    if (!slot)
        slot = SystemFactory() ? SystemFactory()() : CreateNoPrinterBackend();
    return *slot;
}

std::unique_ptr<TPrinterBackend> CreateNoPrinterBackend() {
    return std::make_unique<TNoPrinterBackend>();
}

// The slot is cleared and the shared printers are refreshed. Refreshing asks the backend for its
// printers, so the factory's backend is made right away.
void SetSystemPrinterBackendFactory(TPrinterBackendFactory factory) {
    SystemFactory() = factory;
    SetPrinterBackend(nullptr);
}

void SetPrinterBackend(std::unique_ptr<TPrinterBackend> backend) {
    BackendSlot() = std::move(backend);
    // The shared printer objects re-read the printer list from the new backend.
    Printer().Refresh();
    AdvPrinter().Refresh();
}

QPageSize PageSizeOf(const TDeviceMode& mode) {
    if (mode.PaperSize == kPaperUser) {
        // A user size needs both lengths positive. For example, 1000 by 1500 tenths gives 100 x
        // 150 mm; anything else falls back to A4.
        if (mode.PaperWidth > 0 && mode.PaperLength > 0)
            return QPageSize(QSizeF(mode.PaperWidth / 10.0, mode.PaperLength / 10.0),
                             QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
        return QPageSize(QPageSize::A4);
    }
    // QPageSize maps the Windows paper code. A code it does not know gives Custom, which becomes
    // A4.
    const QPageSize::PageSizeId id = QPageSize::id(int(mode.PaperSize));
    if (id == QPageSize::Custom)
        return QPageSize(QPageSize::A4);
    return QPageSize(id);
}

std::uint16_t PaperCodeOfSize(double widthMM, double heightMM) {
    const QSizeF portrait(std::min(widthMM, heightMM), std::max(widthMM, heightMM));
    // Zero, negative or NaN lengths fail this test and give kPaperUser.
    if (!(portrait.width() > 0))
        return kPaperUser;
    // FuzzyMatch lets a size close to a standard one take that standard's code.
    const QPageSize::PageSizeId id =
        QPageSize::id(portrait, QPageSize::Millimeter, QPageSize::FuzzyMatch);
    if (id == QPageSize::Custom)
        return kPaperUser;
    const int code = QPageSize::windowsId(id);
    // A code of 0, or one at or above kPaperUser, is treated as having no standard code.
    return code > 0 && code < kPaperUser ? std::uint16_t(code) : kPaperUser;
}

// --- TAdvPrinter ---------------------------------------------------------------------------

TAdvPrinter::TAdvPrinter() = default;

TAdvPrinter::TAdvPrinter(TPrinterBackend* backend) : FBackend(backend) {}

// Abort discards the spool and any output file that was opened but not yet committed.
TAdvPrinter::~TAdvPrinter() {
    if (Printing())
        Abort();
}

TPrinterBackend& TAdvPrinter::Backend() const {
    // An explicit backend is not owned and must outlive this object.
    return FBackend ? *FBackend : PrinterBackend();
}

const QStringList& TAdvPrinter::Printers() {
    if (!FListRead)
        Refresh();
    return FPrinterNames;
}

// The selection is remembered by name before the list is re-read. All cached device modes are
// dropped, so settings changed earlier are lost. A selection that is gone, or none at all, falls
// back to the default printer.
void TAdvPrinter::Refresh() {
    const QString selected =
        FListRead && FPrinterIndex >= 0 ? FPrinterNames.value(FPrinterIndex) : QString();
    FPrinterNames.clear();
    for (const TPrinterDevice& device : Backend().Printers())
        FPrinterNames.append(device.Device);
    FListRead = true;
    FModes = QList<TDeviceMode>(FPrinterNames.size());
    FModeRead = QList<bool>(FPrinterNames.size(), false);
    FPrinterIndex = FPrinterNames.indexOf(selected);
    // The empty-name test stops an empty selection from matching a printer that has an empty name.
    if (FPrinterIndex < 0 || selected.isEmpty())
        SetPrinterIndex(-1);
}

int TAdvPrinter::PrinterIndex() {
    Printers();
    return FPrinterIndex;
}

// Printers() is called first so the list is read before any index is checked. Passing -1 selects
// the backend's default printer, or the first one, or stays -1 when there are none. An index that
// is too large throws and leaves the selection unchanged.
void TAdvPrinter::SetPrinterIndex(int index) {
    const QStringList& names = Printers();
    if (index < 0) {
        FPrinterIndex = IndexOfPrinter(Backend().DefaultPrinterName());
        if (FPrinterIndex < 0 && !names.isEmpty())
            FPrinterIndex = 0;
        return;
    }
    if (index >= names.size())
        throw TPrinterError(QStringLiteral("Printer index out of range"));
    FPrinterIndex = index;
}

int TAdvPrinter::IndexOfPrinter(const QString& name) {
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return -1;
    const QStringList& names = Printers();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool TAdvPrinter::GetPrinter(TPrinterDevice& device) {
    const QString name = SelectedName();
    if (name.isEmpty())
        return false;
    for (const TPrinterDevice& d : Backend().Printers())
        if (d.Device == name) {
            device = d;
            return true;
        }
    // The printer left the backend's list after the last Refresh; only its name is known.
    device = TPrinterDevice{name, QString(), QString()};
    return true;
}

QString TAdvPrinter::SelectedName() {
    const int index = PrinterIndex();
    return index >= 0 ? FPrinterNames.value(index) : QString();
}

// The default mode is read once per printer. When the backend has none, the mode keeps
// TDeviceMode's defaults and is still marked read. Without a selected printer, reads and writes go
// to FNoPrinterMode.
TDeviceMode& TAdvPrinter::SelectedMode() {
    const int index = PrinterIndex();
    if (index < 0)
        return FNoPrinterMode;
    if (!FModeRead[index]) {
        TDeviceMode mode;
        if (Backend().DefaultDeviceMode(FPrinterNames[index], mode))
            FModes[index] = mode;
        FModeRead[index] = true;
    }
    return FModes[index];
}

// Unlike SelectedMode, a failed read leaves the mode unmarked, so the next call asks the backend
// again.
bool TAdvPrinter::GetDeviceMode(TDeviceMode& mode) {
    const int index = PrinterIndex();
    if (index < 0)
        return false;
    if (!FModeRead[index]) {
        TDeviceMode fresh;
        if (!Backend().DefaultDeviceMode(FPrinterNames[index], fresh))
            return false;
        FModes[index] = fresh;
        FModeRead[index] = true;
    }
    mode = FModes[index];
    return true;
}

void TAdvPrinter::SetDeviceMode(const TDeviceMode& mode) {
    TDeviceMode& target = SelectedMode();
    target = mode;
    // Fields is taken as given; only Copies is clamped to at least 1.
    target.Copies = std::max(1, target.Copies);
}

TPrinterOrientation TAdvPrinter::Orientation() {
    return SelectedMode().Orientation;
}

void TAdvPrinter::SetOrientation(TPrinterOrientation value) {
    TDeviceMode& mode = SelectedMode();
    mode.Orientation = value;
    // Setting the bit marks the field as one that counts in the job's settings.
    mode.Fields |= TDeviceMode::fmOrientation;
}

int TAdvPrinter::Copies() {
    return SelectedMode().Copies;
}

void TAdvPrinter::SetCopies(int value) {
    TDeviceMode& mode = SelectedMode();
    mode.Copies = std::max(1, value);
    mode.Fields |= TDeviceMode::fmCopies;
}

bool TAdvPrinter::GetPapers(TPaperList& papers) {
    const QString name = SelectedName();
    if (name.isEmpty())
        return false;
    return Backend().Papers(name, papers);
}

TDeviceMetrics TAdvPrinter::Metrics() {
    const QString name = SelectedName();
    int dpi = name.isEmpty() ? 0 : Backend().Resolution(name);
    if (dpi <= 0)
        dpi = kDefaultResolution;
    // The job's page is the whole sheet, sent without scaling, so its origin is the paper's
    // edge: there is no unprintable offset to make up for.
    TDeviceMetrics metrics;
    metrics.DpiX = dpi;
    metrics.DpiY = dpi;
    // Always zero: the whole sheet is the page.
    metrics.PhysicalOffsetX = 0;
    metrics.PhysicalOffsetY = 0;
    return metrics;
}

QPageLayout TAdvPrinter::CurrentLayout() {
    // During a job the mode copied at BeginDoc is used, so later setting changes do not alter the
    // page size.
    const TDeviceMode& mode = Printing() ? FJobMode : SelectedMode();
    return QPageLayout(PageSizeOf(mode),
                       mode.Orientation == poLandscape ? QPageLayout::Landscape
                                                       : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Computed from the exact paper size: the page layout's own pixel sizes go through whole
// points and lose up to a point.
int TAdvPrinter::PageWidth() {
    const QSizeF mm = CurrentLayout().fullRect(QPageLayout::Millimeter).size();
    // For example, A4 at 600 dpi gives 210 / 25.4 * 600 = 4960.6, which rounds to 4961. fullRect
    // is oriented, so landscape swaps the two sides.
    return int(std::lround(mm.width() / 25.4 * Metrics().DpiX));
}

int TAdvPrinter::PageHeight() {
    const QSizeF mm = CurrentLayout().fullRect(QPageLayout::Millimeter).size();
    return int(std::lround(mm.height() / 25.4 * Metrics().DpiY));
}

void TAdvPrinter::BeginDoc() {
    if (Printing())
        throw TPrinterError(QStringLiteral("Printing in progress"));
    FAborted = false;
    if (!FPrintToFile && SelectedName().isEmpty())
        throw TPrinterError(QStringLiteral("No printer is selected"));
    if (FPrintToFile && FOutputFilename.trimmed().isEmpty())
        throw TPrinterError(QStringLiteral("No output file name is given"));

    // The job's settings are copied before anything is opened. Printing() is still false here, so
    // CurrentLayout reads the same mode.
    FJobMode = SelectedMode();
    const TDeviceMetrics metrics = Metrics();
    const QPageLayout layout = CurrentLayout();

    // A file job is drawn into the spool too and put in place only when complete; its file
    // is opened now, so that a folder that cannot be written fails the job before it begins.
    if (FPrintToFile) {
        FOutput = std::make_unique<QSaveFile>(FOutputFilename);
        if (!FOutput->open(QIODevice::WriteOnly)) {
            const QString reason = FOutput->errorString();
            FOutput.reset();
            throw TPrinterError(
                QStringLiteral("Cannot write the file \"%1\": %2").arg(FOutputFilename, reason));
        }
    }
    // QTemporaryFile replaces XXXXXX with a unique name in the temp folder.
    FSpool = std::make_unique<QTemporaryFile>(QDir::tempPath() +
                                              QStringLiteral("/strellis-job-XXXXXX.pdf"));
    if (!FSpool->open()) {
        FSpool.reset();
        throw TPrinterError(
            QStringLiteral("Cannot create the print job's spool file in %1").arg(QDir::tempPath()));
    }
    FWriter = std::make_unique<QPdfWriter>(FSpool.get());
    FWriter->setResolution(metrics.DpiX);
    FWriter->setPageLayout(layout);
    FWriter->setTitle(FInfoTitle.isEmpty() ? FTitle : FInfoTitle);
    FWriter->setCreator(FInfoCreator.isEmpty() ? QStringLiteral("Strellis") : FInfoCreator);
    if (!FInfoXmp.isEmpty())
        FWriter->setDocumentXmpMetadata(FInfoXmp);
    FPainter = std::make_unique<QPainter>();
    // Printing() is true only while FPainter is set, so a failed begin must reset it to leave no
    // job running.
    if (!FPainter->begin(FWriter.get())) {
        FPainter.reset();
        FWriter.reset();
        FSpool.reset();
        FOutput.reset();
        throw TPrinterError(QStringLiteral("Cannot start the print job"));
    }
    // Pages are numbered from 1; NewPage advances the number.
    FPageNumber = 1;
}

void TAdvPrinter::NewPage() {
    if (!Printing())
        throw TPrinterError(QStringLiteral("Printer is not printing"));
    FWriter->newPage();
    ++FPageNumber;
}

// The painter must end before the writer is destroyed, because ending it finishes the PDF in the
// spool.
void TAdvPrinter::FinishPainter() {
    if (FPainter)
        FPainter->end();
    FPainter.reset();
    FWriter.reset();
}

void TAdvPrinter::EndDoc() {
    if (!Printing())
        throw TPrinterError(QStringLiteral("Printer is not printing"));
    FinishPainter();
    if (FPrintToFile) {
        // A failed write (a full disk) fails the job and leaves no file at all.
        const QString reason = WriteSpool(FJobMode.Copies);
        // Releasing the QSaveFile without a commit discards its temporary file, so a failure
        // leaves no output file.
        FSpool.reset();
        FOutput.reset();
        if (!reason.isEmpty())
            throw TPrinterError(
                QStringLiteral("Cannot write the file \"%1\": %2").arg(FOutputFilename, reason));
        return;
    }
    // Flushing is needed because the backend opens the spool by name.
    FSpool->flush();
    const QString spoolName = FSpool->fileName();
    const QString printer = SelectedName();
    try {
        Backend().SubmitPdf(printer, spoolName, FTitle, FJobMode);
    } catch (...) {
        // Destroying the spool deletes its file, so the backend must finish reading it inside
        // SubmitPdf.
        FSpool.reset();
        throw;
    }
    FSpool.reset();
}

QString TAdvPrinter::WriteSpool(int copies) {
    // The writer left the position at the end of the spool, so it is rewound before copying.
    if (!FSpool->flush() || !FSpool->seek(0))
        return FSpool->errorString();
    QSaveFile& out = *FOutput;
    if (copies > 1) {
        // Adding the copy count needs the whole PDF in memory to find its catalog and trailer.
        const QByteArray pdf = FSpool->readAll();
        const QByteArray update = CopyCountUpdate(pdf, copies);
        if (update.isEmpty())
            return QStringLiteral("the copy count cannot be recorded in the PDF");
        out.write(pdf);
        out.write(update);
    } else {
        QByteArray chunk;
        // Copies the spool in 1 MiB chunks and stops at the first short write.
        while (!(chunk = FSpool->read(1 << 20)).isEmpty())
            if (out.write(chunk) != chunk.size())
                break;
    }
    if (FSpool->error() != QFileDevice::NoError) {
        // A read error cancels the save, so nothing is put in place.
        out.cancelWriting();
        return FSpool->errorString();
    }
    QString reason;
    if (!CommitCompleteFile(out, &reason))
        return reason;
    return {};
}

// Does nothing when no job is running. Aborted() stays true until the next BeginDoc.
void TAdvPrinter::Abort() {
    if (!Printing())
        return;
    FinishPainter();
    // A cancelled job leaves no output behind: a file job has written only its spool.
    FSpool.reset();
    FOutput.reset();
    FAborted = true;
}

// Printer and AdvPrinter are two separate objects, each created on its first call.
TAdvPrinter& Printer() {
    static TAdvPrinter printer;
    return printer;
}

TAdvPrinter& AdvPrinter() {
    static TAdvPrinter printer;
    return printer;
}

} // namespace strellis
