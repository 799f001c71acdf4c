// strellis barcode: draws one barcode symbol to PNG or PDF, or dumps its modules.
#include "app/cli/cli_options.h"
#include "app/cli/cli_project.h"
#include "app/cli/commands.h"

#include "barcode/bar_dump.h"
#include "barcode/barcode_x.h"
#include "barcode/quiet_zone.h"
#include "output/drawn_extent.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

namespace strellis::cli {

namespace {

using namespace strellis::barcode;
using output::DrawnExtent;
using output::MeasureDrawing;

const char* const kUsage =
    "Usage: strellis barcode [options]\n"
    "\n"
    "Draws one barcode symbol.\n"
    "\n"
    "  --symbology NAME|ORDINAL  symbology (e.g. bsCode128, Code128 or 7); default bsCode39\n"
    "  --data TEXT               data to encode\n"
    "  --set PROPERTY=VALUE      set a barcode property (repeatable), e.g. BarWidth=0.02,\n"
    "                            QRCodeErrorCorrectionLevel=qrlH, DisplayCode=False\n"
    "  -o FILE.png|FILE.pdf|-    write the symbol, its text included, to a file ('-' writes\n"
    "                            PNG to standard output); modules fall on whole pixels\n"
    "  --dpi N                   resolution, 20 to 2400 (default 300)\n"
    "  --margin N                N module widths of light margin on every side\n"
    "                            (default: the symbology's quiet zone)\n"
    "  --no-check                draw data that the symbology's data check refuses\n"
    "  --dump                    print the module rows: one line per horizontal band of\n"
    "                            the symbol, one character per column, '1' dark, '0' light;\n"
    "                            a column is as wide as the narrowest bar or gap, so no bar\n"
    "                            is lost\n"
    "  --list                    list the symbologies (ordinal, identifier, caption)\n"
    "  --properties              list the property names\n";

// The largest side a symbol may have, in inches: the largest page a PDF file can describe
// (14400 points).
constexpr double kMaxSymbolInches = 200;

bool ParseSymbology(const QString& text, TBarcodeSymbology& symbology) {
    bool isNumber = false;
    const int ordinal = text.toInt(&isNumber);
    if (isNumber) {
        if (ordinal < 0 || ordinal >= kSymbologyCount)
            return false;
        symbology = static_cast<TBarcodeSymbology>(ordinal);
        return true;
    }
    return SymbologyFromName(text, symbology) ||
           SymbologyFromName(QStringLiteral("bs") + text, symbology);
}

int Fail(const QString& message, int status) {
    return cli::Fail(QStringLiteral("barcode"), message, status);
}

// Distances between neighbouring bar edges, on a fine grid of `quantum` (bar list units), so
// that rounding noise makes no hairline steps.
std::vector<long long> EdgeGaps(const TBars& bars, double& quantum) {
    double widest = 0;
    for (const TBar& bar : bars.BarList)
        widest = std::max(widest, bar.FBarWidth);
    std::vector<long long> gaps;
    if (widest <= 0)
        return gaps;
    quantum = widest / 100000.0;
    std::set<long long> edges;
    for (const TBar& bar : bars.BarList) {
        if (!bar.FIsBlackBar || bar.FBarWidth <= 0 || bar.FBarHeight <= 0)
            continue;
        edges.insert(std::llround(bar.FOffsetX / quantum));
        edges.insert(std::llround((bar.FOffsetX + bar.FBarWidth) / quantum));
    }
    for (auto it = edges.begin(); it != edges.end() && std::next(it) != edges.end(); ++it)
        if (const long long d = *std::next(it) - *it; d > 100) // under 0.1 %: rounding noise
            gaps.push_back(d);
    return gaps;
}

// The largest part of `base` (up to a twelfth) that every gap is a whole multiple of, within
// `tolerance` of a step; 0 when none is.
double StepDividing(const std::vector<long long>& gaps, double base, double tolerance) {
    for (int parts = 1; parts <= 12; ++parts) {
        const double step = base / parts;
        const bool fits = std::all_of(gaps.begin(), gaps.end(), [&](long long d) {
            const double n = d / step;
            return std::abs(n - std::round(n)) < tolerance;
        });
        if (fits)
            return step;
    }
    return 0;
}

// The narrowest bar or gap of the symbol (its horizontal step), in the bar list's unit: every
// bar edge falls on this step, so a dump at it loses no bar (bars 2 units wide on a pitch of 5
// give a step of 1 unit).
double NarrowestStep(const TBars& bars) {
    double quantum = 0;
    const std::vector<long long> gaps = EdgeGaps(bars, quantum);
    if (gaps.empty())
        return 0;
    const double narrowest = static_cast<double>(*std::min_element(gaps.begin(), gaps.end()));
    const double step = StepDividing(gaps, narrowest, 0.02);
    return (step > 0 ? step : narrowest) * quantum;
}

// The module of the symbol, in the bar list's unit: the step most edge distances are whole
// multiples of. Unlike NarrowestStep it passes over fine corrections of single bars (EAN/UPC
// draws the bars of some digits a thirteenth of a module thinner or thicker), so a picture
// keeps its true size with whole-pixel modules.
double ModuleStep(const TBars& bars) {
    double quantum = 0;
    const std::vector<long long> gaps = EdgeGaps(bars, quantum);
    if (gaps.empty())
        return 0;
    // The most frequent distance, compared on a 1 % grid; its exact value is the mean of the
    // distances in that group.
    std::map<long long, std::pair<int, double>> groups; // count, sum
    for (long long d : gaps) {
        auto& group = groups[std::llround(d / 1000.0)];
        ++group.first;
        group.second += static_cast<double>(d);
    }
    const auto common = std::max_element(groups.begin(), groups.end(), [](auto& a, auto& b) {
        return a.second.first < b.second.first ||
               (a.second.first == b.second.first && a.first > b.first);
    });
    const double base = common->second.second / common->second.first;
    const double step = StepDividing(gaps, base, 0.1);
    return step > 0 ? step * quantum : NarrowestStep(bars);
}

// Where and how large the symbol is drawn: the whole extent (text included) plus the margin,
// with the module a whole number of pixels and the bars' edges on pixel edges.
struct Placement {
    double scale = 1; // drawing scale that makes the module whole pixels
    QPointF pos;      // position handed to DrawWhole (BarcodeUnit)
    QSizeF sizeInch;  // page or picture size
    QSize pixels;     // picture size at the resolution
};

Placement Place(TBarcodeX& component, double dpi, double stepInch, double marginModules) {
    Placement p;
    if (stepInch > 0) {
        const double px = stepInch * dpi;
        p.scale = std::max(1.0, std::round(px)) / px;
    }
    // Measure the drawing at two positions: what it covers, and how far a unit of position
    // moves it on the device.
    auto measure = [&](QPointF pos) {
        return MeasureDrawing(dpi, component.BarColor(), [&](QPainter& painter) {
            component.DrawWhole(&painter, pos, p.scale);
        });
    };
    const DrawnExtent at0 = measure(QPointF(0, 0));
    const DrawnExtent at1 = measure(QPointF(1, 1));
    const QPointF perUnit = at1.All.topLeft() - at0.All.topLeft();
    const QSizeF full = component.GetFullDrawingSize() * p.scale;
    const QRectF extent = at0.All.united(QRectF(at0.All.topLeft(), full * dpi));

    // A shift of whole pixels plus the fraction that puts the first bar edge on a pixel edge.
    auto fraction = [](double edge) {
        const double f = std::ceil(edge - 1e-6) - edge;
        return f < 1e-6 ? 0.0 : f;
    };
    const bool hasBars = at0.Bars.isValid();
    const QPointF snap(hasBars ? fraction(at0.Bars.left()) : 0.0,
                       hasBars ? fraction(at0.Bars.top()) : 0.0);
    const int marginPx = static_cast<int>(std::lround(marginModules * stepInch * p.scale * dpi));
    const QPointF shift(std::ceil(marginPx - extent.left() - snap.x() - 1e-6) + snap.x(),
                        std::ceil(marginPx - extent.top() - snap.y() - 1e-6) + snap.y());
    p.pixels = QSize(
        std::max(1, static_cast<int>(std::ceil(extent.right() + shift.x() - 1e-6)) + marginPx),
        std::max(1, static_cast<int>(std::ceil(extent.bottom() + shift.y() - 1e-6)) + marginPx));
    p.sizeInch = QSizeF(p.pixels.width() / dpi, p.pixels.height() / dpi);
    p.pos = QPointF(perUnit.x() != 0 ? shift.x() / perUnit.x() : 0.0,
                    perUnit.y() != 0 ? shift.y() / perUnit.y() : 0.0);
    return p;
}

// Writes `bytes` to the file (or standard output for "-"), checking every write and the
// close; a file that could not be written completely is removed.
bool WriteAll(const QByteArray& bytes, const QString& path, QString& error) {
    QFile file;
    const bool toStdout = path == QLatin1String("-");
    if (toStdout) {
        if (!file.open(stdout, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
            error = QStringLiteral("cannot write to standard output");
            return false;
        }
    } else {
        file.setFileName(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
            return false;
        }
    }
    bool ok = file.write(bytes) == bytes.size() && file.flush();
    if (toStdout)
        ok = ok && std::fflush(stdout) == 0;
    file.close();
    ok = ok && file.error() == QFileDevice::NoError;
    if (!ok) {
        error = toStdout ? QStringLiteral("cannot write to standard output")
                         : QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        if (!toStdout)
            file.remove();
    }
    return ok;
}

bool WritePng(TBarcodeX& component, const QString& path, double dpi, const Placement& p,
              QString& error) {
    if (static_cast<qint64>(p.pixels.width()) * p.pixels.height() > 400LL * 1000 * 1000) {
        error = QStringLiteral("the image would be %1 x %2 pixels; lower --dpi")
                    .arg(p.pixels.width())
                    .arg(p.pixels.height());
        return false;
    }
    QImage image(p.pixels, QImage::Format_ARGB32);
    const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(QColor::fromRgba(component.BackColor()));
    {
        QPainter painter(&image);
        component.DrawWhole(&painter, p.pos, p.scale);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, "png").write(image)) {
        error = QStringLiteral("cannot encode the PNG picture");
        return false;
    }
    return WriteAll(bytes, path, error);
}

bool WritePdf(TBarcodeX& component, const QString& path, double dpi, const Placement& p,
              QString& error) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(static_cast<int>(std::lround(dpi)));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setPageSize(
            QPageSize(p.sizeInch, QPageSize::Inch, QString(), QPageSize::ExactMatch));
        QPainter painter;
        if (!painter.begin(&writer)) {
            error = QStringLiteral("cannot make the PDF");
            return false;
        }
        component.DrawWhole(&painter, p.pos, p.scale);
        painter.end();
    }
    return WriteAll(bytes, path, error);
}

} // namespace

int RunBarcode(const QStringList& args) {
    const ParsedOptions a = ParseOptions(args, {{{"--symbology"}},
                                                {{"--data"}},
                                                {{"--set"}},
                                                {{"-o", "--output"}},
                                                {{"--dpi"}},
                                                {{"--margin"}},
                                                {{"--dump"}, false},
                                                {{"--list"}, false},
                                                {{"--properties"}, false},
                                                {{"--no-check"}, false}});
    if (a.help) {
        PrintOut(QString::fromLatin1(kUsage) + ExitStatusHelp());
        return kExitOk;
    }
    if (!a.error.isEmpty())
        return UsageError(QStringLiteral("barcode"), a.error, kUsage);
    if (!a.positional.isEmpty())
        return UsageError(QStringLiteral("barcode"),
                          QStringLiteral("unexpected argument '%1'").arg(a.positional.first()),
                          kUsage);
    if (a.Has(QStringLiteral("--list"))) {
        for (int s = 0; s < kSymbologyCount; ++s) {
            const auto symbology = static_cast<TBarcodeSymbology>(s);
            PrintOut(QStringLiteral("%1\t%2\t%3\n")
                         .arg(s)
                         .arg(SymbologyName(symbology), SymbologyTitle(symbology)));
        }
        return kExitOk;
    }
    if (a.Has(QStringLiteral("--properties"))) {
        PrintOut(TBarcodeX::PublishedPropertyNames().join(QLatin1Char('\n')) + QLatin1Char('\n'));
        return kExitOk;
    }

    QList<QPair<QString, QString>> settings;
    for (const QString& text : a.Values(QStringLiteral("--set"))) {
        const int eq = static_cast<int>(text.indexOf(QLatin1Char('=')));
        if (eq <= 0)
            return UsageError(QStringLiteral("barcode"),
                              QStringLiteral("--set needs PROPERTY=VALUE, not '%1'").arg(text),
                              kUsage);
        settings.append({text.left(eq), text.mid(eq + 1)});
    }
    int dpi = 300;
    if (a.Has(QStringLiteral("--dpi")) &&
        !ParseWholeNumber(a.Value(QStringLiteral("--dpi")), kMinDpi, kMaxDpi, dpi))
        return UsageError(QStringLiteral("barcode"),
                          QStringLiteral("--dpi needs a whole number from %1 to %2, not '%3'")
                              .arg(kMinDpi)
                              .arg(kMaxDpi)
                              .arg(Elided(a.Value(QStringLiteral("--dpi")))),
                          kUsage);
    double margin = -1; // the symbology's quiet zone
    if (a.Has(QStringLiteral("--margin"))) {
        bool ok = false;
        margin = a.Value(QStringLiteral("--margin")).toDouble(&ok);
        if (!ok || margin < 0 || margin > 1000)
            return UsageError(QStringLiteral("barcode"),
                              QStringLiteral("--margin needs a number from 0 to 1000"), kUsage);
    }
    const QString output = a.Value(QStringLiteral("-o"));
    const bool dump = a.Has(QStringLiteral("--dump"));
    if (output.isEmpty() && !dump)
        return UsageError(QStringLiteral("barcode"),
                          QStringLiteral("nothing to do: give -o FILE or --dump"), kUsage);
    QString suffix;
    if (!output.isEmpty()) {
        suffix = output == QLatin1String("-") ? QStringLiteral("png")
                                              : QFileInfo(output).suffix().toLower();
        if (suffix != QLatin1String("png") && suffix != QLatin1String("pdf"))
            return UsageError(QStringLiteral("barcode"),
                              QStringLiteral("the output file must end in .png or .pdf"), kUsage);
    }

    TBarcodeX component;
    if (a.Has(QStringLiteral("--symbology"))) {
        const QString name = a.Value(QStringLiteral("--symbology"));
        TBarcodeSymbology symbology = bsCode39;
        if (!ParseSymbology(name, symbology))
            return UsageError(QStringLiteral("barcode"),
                              QStringLiteral("unknown symbology '%1' (see --list)").arg(name),
                              kUsage);
        component.SetSymbology(symbology);
    }
    for (const auto& [name, text] : settings) {
        try {
            component.SetPropertyText(name, text);
        } catch (const BarcodePropertyError& e) {
            return Fail(e.text, kExitFailed);
        }
    }
    if (a.Has(QStringLiteral("--data")))
        component.SetCode(a.Value(QStringLiteral("--data")));

    const QString title = SymbologyTitle(component.Symbology());
    if (!a.Has(QStringLiteral("--no-check"))) {
        const QString problem = component.CodeProblem();
        if (!problem.isEmpty())
            return Fail(QStringLiteral("the data \"%1\" is not valid for %2: %3 (--no-check "
                                       "draws it anyway)")
                            .arg(Elided(component.Code()), title, problem),
                        kExitFailed);
    }

    component.UpdateBarcode();
    if (component.Options().Bars.BarList.isEmpty())
        return Fail(QStringLiteral("the data \"%1\" gives an empty symbol for %2: nothing to draw "
                                   "(too long, or not encodable)")
                        .arg(Elided(component.Code()), title),
                    kExitPartial);

    // A symbol larger than any page (or with bars too wide for its height to show) is refused
    // rather than drawn blank.
    const double stepInch = ModuleStep(component.Options().Bars);
    const double marginModules = margin >= 0 ? margin : QuietZoneModules(component.Symbology());
    const QSizeF full = component.GetFullDrawingSize() + QSizeF(2, 2) * (marginModules * stepInch);
    if (!(full.width() <= kMaxSymbolInches && full.height() <= kMaxSymbolInches))
        return Fail(QStringLiteral("the symbol would be %1 x %2 inches, larger than the %3 inches "
                                   "a side a page can have; lower BarWidth, BarHeight or the "
                                   "margin")
                        .arg(full.width(), 0, 'g', 4)
                        .arg(full.height(), 0, 'g', 4)
                        .arg(kMaxSymbolInches),
                    kExitUsage);

    if (dump) {
        const TBars& bars = component.Options().Bars;
        const QStringList rows = DumpModules(bars, NarrowestStep(bars));
        PrintOut(rows.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }
    if (!output.isEmpty()) {
        QString error;
        const Placement placement = Place(component, dpi, stepInch, marginModules);
        const bool ok = suffix == QLatin1String("png")
                            ? WritePng(component, output, dpi, placement, error)
                            : WritePdf(component, output, dpi, placement, error);
        if (!ok)
            return Fail(error, kExitFailed);
    }
    return kExitOk;
}

} // namespace strellis::cli
