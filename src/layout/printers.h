#pragma once
// The printing layer: installed printers, their papers and device settings, and print jobs.
// A job is drawn with QPainter onto a PDF page of the paper's size (QPdfWriter); it is either
// kept as the output file or handed to the print system, which makes the copies. Nothing here
// needs Qt Widgets, so the core, the tests and batch output can print.
//
// TPrinterBackend is the system's side (CUPS in src/printing, or a fake in tests); TAdvPrinter is
// the printer object the layout and output code talk to.

#include "layout/printer_types.h"

#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

class QPainter;
class QPdfWriter;
class QSaveFile;
class QTemporaryFile;

namespace strellis {

// A failure of the print system or of a print job; text is shown to the user.
class TPrinterError : public std::runtime_error {
public:
    explicit TPrinterError(const QString& message)
        : std::runtime_error(message.toStdString()), text(message) {}
    QString text;
};

// One installed printer.
struct TPrinterDevice {
    QString Device; // the printer's name
    QString Driver; // make and model, as the print system reports it
    QString Port;   // device URI or location
};

// Resolution and printable-area offset of the printed page, in device pixels.
struct TDeviceMetrics {
    int DpiX = 300;
    int DpiY = 300;
    int PhysicalOffsetX = 0;
    int PhysicalOffsetY = 0;
};

// What a print system offers. Implementations must return promptly when no print service is
// running (an empty printer list, not a hang).
class TPrinterBackend {
public:
    virtual ~TPrinterBackend() = default;

    // Installed printers, in the system's order.
    virtual QList<TPrinterDevice> Printers() = 0;
    // Name of the system's default printer; empty when there is none.
    virtual QString DefaultPrinterName() = 0;
    // Initial device settings of a printer; false when it has none.
    virtual bool DefaultDeviceMode(const QString& printer, TDeviceMode& mode) = 0;
    // Papers of a printer in driver order; false when the query failed.
    virtual bool Papers(const QString& printer, TPaperList& papers) = 0;
    // Resolution of a printer in dots per inch; 0 when unknown.
    virtual int Resolution(const QString& printer) = 0;
    // Whether the print system answers at all (false when its scheduler is not running).
    virtual bool Running() { return true; }
    // Sends a finished PDF to a printer with the given settings (copies, paper, orientation).
    // Raises TPrinterError when the print system refuses it.
    virtual void SubmitPdf(const QString& printer, const QString& pdfFile, const QString& title,
                           const TDeviceMode& mode) = 0;
};

// A backend with no printers, whose jobs fail with "No printers are installed!".
std::unique_ptr<TPrinterBackend> CreateNoPrinterBackend();

// The print system a program uses, made on first use (src/printing installs the CUPS one).
// Without one, there are no printers: libraries and tests never reach the machine's printers
// unless they ask for them.
using TPrinterBackendFactory = std::unique_ptr<TPrinterBackend> (*)();
void SetSystemPrinterBackendFactory(TPrinterBackendFactory factory);

// The backend used by the shared printer objects and by the page layout; the system backend
// unless replaced. SetPrinterBackend(nullptr) goes back to the system backend.
TPrinterBackend& PrinterBackend();
void SetPrinterBackend(std::unique_ptr<TPrinterBackend> backend);

// Page size of a device mode as it lies in portrait. Unknown paper codes give A4.
QPageSize PageSizeOf(const TDeviceMode& mode);
// Paper code of a size in millimetres (either orientation), kPaperUser when it has none.
std::uint16_t PaperCodeOfSize(double widthMM, double heightMM);

// A printer object: the printer list, the selected printer with its own device settings, and
// one print job at a time. Lengths on the canvas are device pixels of Metrics().
class TAdvPrinter {
public:
    TAdvPrinter();
    explicit TAdvPrinter(TPrinterBackend* backend);
    ~TAdvPrinter();
    TAdvPrinter(const TAdvPrinter&) = delete;
    TAdvPrinter& operator=(const TAdvPrinter&) = delete;

    // Names of the installed printers; re-read from the backend on each call to Refresh.
    const QStringList& Printers();
    void Refresh();
    bool HasPrinters() { return !Printers().isEmpty(); }
    // Index of the selected printer, -1 when none. Selecting -1 selects the default printer.
    int PrinterIndex();
    void SetPrinterIndex(int index);
    // Index of a printer by name (ignoring case and surrounding blanks), -1 when absent.
    int IndexOfPrinter(const QString& name);
    // Device, driver and port of the selected printer; false when there is none.
    bool GetPrinter(TPrinterDevice& device);

    // Device settings of the selected printer; false when it has none.
    bool GetDeviceMode(TDeviceMode& mode);
    // Applies changed device settings to the selected printer (and to a job not yet begun).
    void SetDeviceMode(const TDeviceMode& mode);

    TPrinterOrientation Orientation();
    void SetOrientation(TPrinterOrientation value);
    int Copies();
    void SetCopies(int value);
    bool PrintToFile() const { return FPrintToFile; }
    void SetPrintToFile(bool value) { FPrintToFile = value; }
    const QString& OutputFilename() const { return FOutputFilename; }
    void SetOutputFilename(const QString& value) { FOutputFilename = value; }
    const QString& Title() const { return FTitle; }
    void SetTitle(const QString& value) { FTitle = value; }
    // Document information of the PDF a job makes: title, creator and XMP metadata. Unset, the
    // PDF has the job's title and the creator "Strellis".
    void SetDocumentInfo(const QString& title, const QString& creator, const QByteArray& xmp) {
        FInfoTitle = title;
        FInfoCreator = creator;
        FInfoXmp = xmp;
    }

    // Papers of the selected printer; false when the query failed.
    bool GetPapers(TPaperList& papers);
    // Resolution and printable-area offset of the printed page.
    TDeviceMetrics Metrics();
    // The printed page in the current settings, oriented (device pixels).
    int PageWidth();
    int PageHeight();

    // Print job. BeginDoc raises TPrinterError without a printer (unless printing to file) or
    // when the output cannot be opened. With PrintToFile the job goes into OutputFilename as
    // PDF and nothing is sent to a printer; more than one copy is recorded in the file as its
    // print preset (/NumCopies), the pages are not repeated.
    void BeginDoc();
    void NewPage();
    void EndDoc();
    void Abort();
    bool Printing() const { return FPainter != nullptr; }
    bool Aborted() const { return FAborted; }
    int PageNumber() const { return FPageNumber; }
    // Drawing context of the running job, origin at the paper's top-left corner.
    QPainter* Canvas() const { return FPainter.get(); }

private:
    TPrinterBackend& Backend() const;
    QString SelectedName();
    TDeviceMode& SelectedMode();
    QPageLayout CurrentLayout();
    void FinishPainter();
    // Copies the finished spool into the output file (with the copy count when more than
    // one), putting it in place only when complete; the reason it failed, or empty.
    QString WriteSpool(int copies);

    TPrinterBackend* FBackend = nullptr; // null: the shared backend
    QStringList FPrinterNames;
    bool FListRead = false;
    int FPrinterIndex = -1;
    QList<TDeviceMode> FModes;
    QList<bool> FModeRead;
    TDeviceMode FNoPrinterMode;
    bool FPrintToFile = false;
    QString FOutputFilename;
    QString FTitle;
    QString FInfoTitle, FInfoCreator;
    QByteArray FInfoXmp;
    int FPageNumber = 0;
    bool FAborted = false;
    std::unique_ptr<QTemporaryFile> FSpool;
    std::unique_ptr<QSaveFile> FOutput; // the file of a file job, in place when complete
    std::unique_ptr<QPdfWriter> FWriter;
    std::unique_ptr<QPainter> FPainter;
    TDeviceMode FJobMode;
};

// The shared printer object used for printing to a printer and by the page layout, and the one
// used for printing to a file. Both are created on first use.
TAdvPrinter& Printer();
TAdvPrinter& AdvPrinter();

} // namespace strellis
