// strellis calibrate: the calibration label of a printer, printed or written to a PDF file.
#include "app/cli/cli_options.h"
#include "app/cli/commands.h"
#include "app/settings/app_settings.h"
#include "app/settings/printer_profiles.h"
#include "catalogue/label_catalogue.h"
#include "layout/page_options.h"
#include "layout/printers.h"
#include "output/calibration_label.h"
#include "output/output_job.h"

#include <QFileInfo>

#include <cmath>
#include <memory>

namespace strellis::cli {

namespace {

// Printed by --help (with the exit status table after it) and after every usage error, because
// UsageError appends it to the reason.
const char* kCalibrateUsage =
    "Usage: strellis calibrate [--printer NAME] [--width MM --height MM | --stock CATEGORY/NAME]\n"
    "                          [-o|--output FILE.pdf]\n"
    "Prints a calibration label on the printer NAME: a millimetre ruler grid from the\n"
    "printer's origin, the origin marked and a square of known size. It is printed\n"
    "through the printer's stored profile, so what it shows is what is left to correct:\n"
    "the gap from the label's edge to the square gives the offsets, the measured side of\n"
    "the square the scale. --output writes the label into a PDF file instead (the profile\n"
    "of --printer still applies). The size is the label's: --width and --height in\n"
    "millimetres (10 to 1000), or a stock of the catalogue such as\n"
    "\"Thermal rolls/100 x 50 mm\" (a roll's page is its row of labels), or the stock\n"
    "stored in the printer's profile.\n";

// The value is accepted only if the trimmed text parses as a number, is finite, and lies within
// [kMinCalibrationMm, kMaxCalibrationMm]. On refusal `value` is left as it was. The isfinite test
// is needed because every comparison with NaN is false, so a NaN would otherwise slip past both
// range checks.
bool ParseMm(const QString& text, double& value) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < output::kMinCalibrationMm || v > output::kMaxCalibrationMm)
        return false;
    value = v;
    return true;
}

// The page of a stock ("Category/Name"): the label, or for roll stock the row of labels.
// Returns an error text, empty on success.
QString StockPage(const QString& stock, QSizeF& pageMm) {
    // The text is split at the first slash, and the name is everything after it, so a name may
    // itself contain slashes. For example, "Thermal rolls/100 x 50 mm" gives the category "Thermal
    // rolls" and the name "100 x 50 mm". Text without a slash leaves both parts empty and is
    // refused below.
    const qsizetype slash = stock.indexOf(QLatin1Char('/'));
    const QString category = slash < 0 ? QString() : stock.left(slash).trimmed();
    const QString name = slash < 0 ? QString() : stock.mid(slash + 1).trimmed();
    // Stock in the custom category is looked up among the custom templates; any other category is
    // looked up in the built-in catalogue.
    const bool known = category == CustomCategory()
                           ? CustomTemplateExists(name)
                           : TTemplateCatalogue::BuiltIn().Contains(category, name);
    if (category.isEmpty() || name.isEmpty() || !known)
        return QStringLiteral(
                   "no label stock '%1' in the catalogue: give it as CATEGORY/NAME, "
                   "such as \"Thermal rolls/100 x 50 mm\" (see the designer's label setup)")
            .arg(stock);
    // The page is switched to millimetres before the template is loaded, because the sizes read
    // back below are taken as millimetres.
    TPageOptions page;
    page.ChangeUnit(page.UnitType(), Millimeter);
    // Only the sizes are wanted: the printers' paper lists are not asked.
    const std::unique_ptr<TPrinterBackend> none = CreateNoPrinterBackend();
    TAdvPrinter noPrinter(none.get());
    // A template that cannot be read is turned into the returned error text instead of leaving
    // this function as an exception.
    try {
        LoadTemplate(page, category, name, noPrinter);
    } catch (const TTemplateError& e) {
        return QStringLiteral("the label stock '%1' cannot be read: %2").arg(stock, e.text);
    }
    // For roll stock the page is the paper's width and height, a whole row of labels; otherwise it
    // is one label's size.
    pageMm = page.IsPaperRoll() ? QSizeF(page.PaperWidth(), page.PaperHeight())
                                : QSizeF(page.LabelWidth(), page.LabelHeight());
    return {};
}

} // namespace

// Checks run in this order: help, parse errors, stray arguments, printer or file, file suffix,
// then size. Each usage mistake returns kExitUsage before any settings, templates or printers are
// touched.
int RunCalibrate(const QStringList& args) {
    const QString command = QStringLiteral("calibrate");
    const ParsedOptions a =
        ParseOptions(args, QList<OptionSpec>{{{"--output", "-o"}}} +
                               ValueOptions({"--printer", "--width", "--height", "--stock"}));
    // Help is handled before the parse error check, so "--help" together with bad options still
    // prints the usage and exits with 0.
    if (a.help) {
        PrintOut(QString::fromLatin1(kCalibrateUsage) + ExitStatusHelp());
        return kExitOk;
    }
    if (!a.error.isEmpty())
        return UsageError(command, a.error, kCalibrateUsage);
    if (!a.positional.isEmpty())
        return UsageError(command, QStringLiteral("unexpected argument '%1'").arg(a.positional[0]),
                          kCalibrateUsage);
    // Has() is true even for "--printer ' '", while the trimmed name is empty; the next check
    // refuses that case.
    const bool hasPrinter = a.Has(QStringLiteral("--printer"));
    const QString printerName = a.Value(QStringLiteral("--printer")).trimmed();
    const QString outputFile = a.Value(QStringLiteral("--output")).trimmed();
    const bool toFile = a.Has(QStringLiteral("--output"));
    if (hasPrinter && printerName.isEmpty())
        return UsageError(command, QStringLiteral("--printer needs the name of a printer"),
                          kCalibrateUsage);
    // At least one of the two is required. Both together are allowed: the label then goes into the
    // PDF file, corrected by that printer's profile.
    if (!hasPrinter && !toFile)
        return UsageError(command,
                          QStringLiteral("give the printer with --printer NAME, or a file with "
                                         "--output FILE.pdf"),
                          kCalibrateUsage);
    // The suffix is compared without regard to case, so "label.PDF" is accepted while "label",
    // "label.pdf.txt" and an empty "--output=" are refused.
    if (toFile &&
        QFileInfo(outputFile).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
        return UsageError(command,
                          QStringLiteral("--output writes PDF: give a file name ending in .pdf, "
                                         "not '%1'")
                              .arg(outputFile),
                          kCalibrateUsage);

    // A profile is looked up only when --printer is given. An empty profile means no correction is
    // added and the label notes "No printer profile."
    std::optional<TPrinterProfile> profile;
    if (hasPrinter) {
        QSettings store(app::DefaultSettingsPath(), QSettings::IniFormat);
        profile = app::LoadPrinterProfile(store, printerName);
    }

    // The size: given, or of a stock, or of the stock in the printer's profile.
    const bool hasWidth = a.Has(QStringLiteral("--width"));
    const bool hasHeight = a.Has(QStringLiteral("--height"));
    const bool hasStock = a.Has(QStringLiteral("--stock"));
    // Width and height must come as a pair, and the pair excludes --stock. The size comes from
    // exactly one of: both dimensions, --stock, or the profile's stock.
    if (hasWidth != hasHeight)
        return UsageError(command, QStringLiteral("give both --width and --height"),
                          kCalibrateUsage);
    if (hasWidth && hasStock)
        return UsageError(command,
                          QStringLiteral("give either --width and --height or --stock, not both"),
                          kCalibrateUsage);
    QSizeF pageMm;
    if (hasWidth) {
        double w = 0, h = 0;
        if (!ParseMm(a.Value(QStringLiteral("--width")), w) ||
            !ParseMm(a.Value(QStringLiteral("--height")), h))
            return UsageError(
                command,
                QStringLiteral("--width and --height need millimetres from %1 to "
                               "%2, not '%3' x '%4'")
                    .arg(output::kMinCalibrationMm)
                    .arg(output::kMaxCalibrationMm)
                    .arg(a.Value(QStringLiteral("--width")), a.Value(QStringLiteral("--height"))),
                kCalibrateUsage);
        pageMm = QSizeF(w, h);
    } else {
        // Precedence: --stock first, then the profile's DefaultStock, then nothing. An empty
        // result means no size could be found.
        const QString stock = hasStock  ? a.Value(QStringLiteral("--stock"))
                              : profile ? profile->DefaultStock
                                        : QString();
        if (stock.trimmed().isEmpty())
            return UsageError(command,
                              QStringLiteral("give the label size with --width and --height "
                                             "(millimetres) or --stock CATEGORY/NAME; the "
                                             "printer's profile names no stock"),
                              kCalibrateUsage);
        // A bad stock that the user typed is a usage error (2). A bad stock stored in the
        // printer's profile is a failure (1), since the arguments themselves were fine.
        if (const QString error = StockPage(stock, pageMm); !error.isEmpty())
            return Fail(command, error, hasStock ? kExitUsage : kExitFailed);
        // Stock pages are checked only against the lower limit. Unlike --width/--height, they are
        // not held to kMaxCalibrationMm.
        if (pageMm.width() < output::kMinCalibrationMm ||
            pageMm.height() < output::kMinCalibrationMm)
            return Fail(command, QStringLiteral("the stock '%1' is smaller than %2 mm; give the "
                                                "size with --width and --height")
                                     .arg(stock)
                                     .arg(output::kMinCalibrationMm));
    }

    // The correction is added only when a profile exists. The note, which states the offsets and
    // scales used, is passed to PrintCalibrationLabel with the size and options.
    output::PrintOptions options;
    QString note = QStringLiteral("No printer profile.");
    if (profile) {
        output::AddPrinterCorrection(options, *profile);
        note = QStringLiteral("Printed with offset %1, %2 mm and scale %3 x %4.")
                   .arg(profile->OffsetXmm)
                   .arg(profile->OffsetYmm)
                   .arg(profile->ScaleX)
                   .arg(profile->ScaleY);
    }

    // One printer object serves file output and another serves direct printing. The chosen one is
    // configured below according to toFile.
    TAdvPrinter& printer = toFile ? AdvPrinter() : Printer();
    if (toFile) {
        // A folder named like "out.pdf" passes the suffix check, so it is refused here before the
        // printer is set to write a file.
        if (QFileInfo(outputFile).isDir())
            return Fail(command,
                        QStringLiteral("%1 is a folder; --output needs a file").arg(outputFile));
        printer.SetPrintToFile(true);
        // The absolute path is stored, so the success message (which reads OutputFilename back)
        // shows the full location.
        printer.SetOutputFilename(QFileInfo(outputFile).absoluteFilePath());
    } else {
        // When no printers are listed, the message tells apart a print system that is not running
        // from one with no printers installed.
        if (!printer.HasPrinters()) {
            if (!PrinterBackend().Running())
                return Fail(command, QStringLiteral("the print system (CUPS) is not running: "
                                                    "start it, or write the label into a file "
                                                    "with --output FILE.pdf"));
            return Fail(command, QStringLiteral("No printers are installed!"));
        }
        // A negative index means the name is not installed; the error lists the installed names to
        // choose from.
        const int index = printer.IndexOfPrinter(printerName);
        if (index < 0)
            return Fail(command,
                        QStringLiteral("no printer named '%1' (installed: %2)")
                            .arg(printerName, printer.Printers().join(QStringLiteral(", "))));
        printer.SetPrinterIndex(index);
        printer.SetPrintToFile(false);
    }
    // A TPrinterError during printing becomes exit status 1 with its text; any other exception is
    // not caught here.
    try {
        output::PrintCalibrationLabel(printer, pageMm, options, note);
    } catch (const TPrinterError& e) {
        return Fail(command, e.text);
    }
    const QString where = toFile ? QStringLiteral("into ") + printer.OutputFilename()
                                 : QStringLiteral("to ") + printerName;
    PrintOut(QStringLiteral("Printed a %1 x %2 mm calibration label %3%4\n")
                 .arg(pageMm.width())
                 .arg(pageMm.height())
                 .arg(where, profile ? QStringLiteral(" with the printer's profile")
                                     : QStringLiteral(" without a printer profile")));
    return kExitOk;
}

} // namespace strellis::cli
