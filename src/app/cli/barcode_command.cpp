// strellis barcode: draws one barcode symbol to PNG or PDF, or dumps its modules.
#include "app/cli/commands.h"

#include "barcode/bar_dump.h"
#include "barcode/barcode_x.h"

#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace strellis::cli {

namespace {

using namespace strellis::barcode;

const char* const kUsage =
    "Usage: strellis barcode [options]\n"
    "\n"
    "Draws one barcode symbol.\n"
    "\n"
    "  --symbology NAME|ORDINAL  symbology (e.g. bsCode128, Code128 or 7); default bsCode39\n"
    "  --data TEXT               data to encode\n"
    "  --set PROPERTY=VALUE      set a barcode property (repeatable), e.g. BarWidth=0.02,\n"
    "                            QRCodeErrorCorrectionLevel=qrlH, DisplayCode=False\n"
    "  -o FILE.png|FILE.pdf      write the symbol at its natural size\n"
    "  --dpi N                   resolution of PNG output (default 300)\n"
    "  --margin N                N module widths of light margin on every side (default 0)\n"
    "  --dump                    print the module rows (1 dark, 0 light)\n"
    "  --list                    list the symbologies (ordinal, identifier, caption)\n"
    "  --properties              list the property names\n";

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
    PrintErr(QStringLiteral("strellis barcode: %1\n").arg(message));
    return status;
}

// Draws the component with `marginInches` of light margin at `dpi` onto `painter`.
void DrawWithMargin(TBarcodeX& component, QPainter& painter, double marginInches) {
    const double unit = component.Options().ToInch(1.0);
    component.DrawWhole(&painter, QPointF(marginInches / unit, marginInches / unit));
}

bool WritePng(TBarcodeX& component, const QString& path, double dpi, double marginInches,
              QString& error) {
    const QSizeF size = component.GetFullDrawingSize();
    const int width =
        std::max(1, static_cast<int>(std::ceil((size.width() + 2 * marginInches) * dpi)));
    const int height =
        std::max(1, static_cast<int>(std::ceil((size.height() + 2 * marginInches) * dpi)));
    if (static_cast<qint64>(width) * height > 400LL * 1000 * 1000) {
        error =
            QStringLiteral("the image would be %1 x %2 pixels; lower --dpi").arg(width).arg(height);
        return false;
    }
    QImage image(width, height, QImage::Format_ARGB32);
    const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(QColor::fromRgba(component.BackColor()));
    {
        QPainter painter(&image);
        DrawWithMargin(component, painter, marginInches);
    }
    if (!image.save(path, "PNG")) {
        error = QStringLiteral("cannot write '%1'").arg(path);
        return false;
    }
    return true;
}

bool WritePdf(TBarcodeX& component, const QString& path, double dpi, double marginInches,
              QString& error) {
    const QSizeF size = component.GetFullDrawingSize();
    QPdfWriter writer(path);
    writer.setResolution(static_cast<int>(std::lround(dpi)));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageSize(
        QPageSize(QSizeF(size.width() + 2 * marginInches, size.height() + 2 * marginInches),
                  QPageSize::Inch, QString(), QPageSize::ExactMatch));
    QPainter painter;
    if (!painter.begin(&writer)) {
        error = QStringLiteral("cannot write '%1'").arg(path);
        return false;
    }
    DrawWithMargin(component, painter, marginInches);
    painter.end();
    return true;
}

} // namespace

int RunBarcode(const QStringList& args) {
    QString symbologyText;
    QString data;
    bool hasData = false;
    QList<QPair<QString, QString>> settings;
    QString output;
    double dpi = 300;
    double margin = 0;
    bool dump = false;

    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        auto value = [&](QString& target) {
            if (i + 1 >= args.size())
                return false;
            target = args[++i];
            return true;
        };
        QString text;
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            PrintOut(QString::fromLatin1(kUsage));
            return 0;
        } else if (arg == QLatin1String("--list")) {
            for (int s = 0; s < kSymbologyCount; ++s) {
                const auto symbology = static_cast<TBarcodeSymbology>(s);
                PrintOut(QStringLiteral("%1\t%2\t%3\n")
                             .arg(s)
                             .arg(SymbologyName(symbology), SymbologyCaption(symbology)));
            }
            return 0;
        } else if (arg == QLatin1String("--properties")) {
            PrintOut(TBarcodeX::PublishedPropertyNames().join(QLatin1Char('\n')) +
                     QLatin1Char('\n'));
            return 0;
        } else if (arg == QLatin1String("--symbology")) {
            if (!value(symbologyText))
                return Fail(QStringLiteral("--symbology needs a value"), 2);
        } else if (arg == QLatin1String("--data")) {
            if (!value(data))
                return Fail(QStringLiteral("--data needs a value"), 2);
            hasData = true;
        } else if (arg == QLatin1String("--set")) {
            if (!value(text))
                return Fail(QStringLiteral("--set needs PROPERTY=VALUE"), 2);
            const int eq = static_cast<int>(text.indexOf(QLatin1Char('=')));
            if (eq <= 0)
                return Fail(QStringLiteral("--set needs PROPERTY=VALUE, got '%1'").arg(text), 2);
            settings.append({text.left(eq), text.mid(eq + 1)});
        } else if (arg == QLatin1String("-o") || arg == QLatin1String("--output")) {
            if (!value(output))
                return Fail(QStringLiteral("-o needs a file name"), 2);
        } else if (arg == QLatin1String("--dpi")) {
            bool ok = false;
            if (!value(text) || (dpi = text.toDouble(&ok), !ok) || dpi < 1 || dpi > 10000)
                return Fail(QStringLiteral("--dpi needs a number from 1 to 10000"), 2);
        } else if (arg == QLatin1String("--margin")) {
            bool ok = false;
            if (!value(text) || (margin = text.toDouble(&ok), !ok) || margin < 0 || margin > 1000)
                return Fail(QStringLiteral("--margin needs a number from 0 to 1000"), 2);
        } else if (arg == QLatin1String("--dump")) {
            dump = true;
        } else {
            return Fail(
                QStringLiteral("unknown option '%1'\n%2").arg(arg, QString::fromLatin1(kUsage)), 2);
        }
    }
    if (output.isEmpty() && !dump)
        return Fail(QStringLiteral("nothing to do: give -o FILE or --dump"), 2);
    QString suffix;
    if (!output.isEmpty()) {
        suffix = QFileInfo(output).suffix().toLower();
        if (suffix != QLatin1String("png") && suffix != QLatin1String("pdf"))
            return Fail(QStringLiteral("the output file must end in .png or .pdf"), 2);
    }

    TBarcodeX component;
    if (!symbologyText.isEmpty()) {
        TBarcodeSymbology symbology = bsCode39;
        if (!ParseSymbology(symbologyText, symbology))
            return Fail(QStringLiteral("unknown symbology '%1' (see --list)").arg(symbologyText),
                        2);
        component.SetSymbology(symbology);
    }
    for (const auto& [name, text] : settings) {
        try {
            component.SetPropertyText(name, text);
        } catch (const BarcodePropertyError& e) {
            return Fail(e.text, 1);
        }
    }
    if (hasData)
        component.SetCode(data);

    component.UpdateBarcode();
    if (component.Options().Bars.BarList.isEmpty())
        return Fail(QStringLiteral("the data '%1' gives an empty symbol for %2: nothing to draw")
                        .arg(component.Code(), SymbologyName(component.Symbology())),
                    3);

    const double moduleInches = component.Options().ToInch(component.BarWidth());
    if (dump) {
        const QStringList rows = DumpModules(component.Options().Bars, moduleInches);
        PrintOut(rows.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }
    if (!output.isEmpty()) {
        QString error;
        const double marginInches = margin * moduleInches;
        const bool ok = suffix == QLatin1String("png")
                            ? WritePng(component, output, dpi, marginInches, error)
                            : WritePdf(component, output, dpi, marginInches, error);
        if (!ok)
            return Fail(error, 4);
    }
    return 0;
}

} // namespace strellis::cli
