/*
 * Holds the shared helpers of the legacy label import: decoding a text block, splitting it into
 * numbered trimmed lines, converting property values, and locating files the label names.
 * ToInteger, ToDecimal and ToBoolean stop the import by throwing LegacyImportError with the line
 * number and key, while ToColour never fails and falls back to white. TImportState appends
 * warnings and errors to the shared report and looks up the printer resolution only once. The
 * header and object readers call these helpers line by line.
 */
#include "app/legacy/legacy_reader.h"

#include "graphics/code_page.h"
#include "model/document.h"
#include "layout/page_options.h"
#include "layout/printers.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <cmath>
#include <limits>

namespace strellis::app::legacy {

// The byte-order marks are tested before anything else and are stripped before decoding, so the
// mark never reaches the first line; a block without a mark is decoded with the label's code page.
QString DecodeBlock(const QByteArray& bytes, const QByteArray& codePage) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QStringDecoder(QStringDecoder::Utf8).decode(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
    return DecodeCodePage(bytes, codePage.constData());
}

QVector<TTextLine> SplitLines(const QString& text) {
    QVector<TTextLine> lines;
    int number = 1;
    qsizetype start = 0;
    const qsizetype n = text.size();
    // The loop runs one step past the end so that a last line with no line break is still emitted.
    for (qsizetype i = 0; i <= n; ++i) {
        const bool end = i == n;
        const QChar c = end ? QChar() : text.at(i);
        if (!end && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        const QString line = text.mid(start, i - start).trimmed();
        if (!line.isEmpty())
            lines.append({number, line});
        if (!end && c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        ++number;
        start = i + 1;
    }
    return lines;
}

// Only the first 60 characters of the line are quoted, which keeps messages short on very long
// lines.
void TImportState::Warn(const TTextLine& line, const QString& text) {
    Report.Messages.append(
        {TLegacyImportMessage::Warning, line.Number,
         QStringLiteral("Line %1 (%2): %3").arg(line.Number).arg(line.Text.left(60), text)});
}

// Line number 0 marks a message that is not tied to any line.
void TImportState::Warn(const QString& text) {
    Report.Messages.append({TLegacyImportMessage::Warning, 0, text});
}

void TImportState::Error(const QString& text) {
    Report.Messages.append({TLegacyImportMessage::Error, 0, text});
}

// The fallback of 600 is stored before the lookup, so a missing or unnamed printer is searched for
// only once. A reported resolution of zero or less keeps 600.
int TImportState::PrinterResolution() {
    if (PrinterDpi > 0)
        return PrinterDpi;
    // The installed printer the layout names; 600 dpi when there is none of that name.
    PrinterDpi = 600;
    const QString name = Document.PageOptions()->CurPrinterName();
    if (name.isEmpty())
        return PrinterDpi;
    TPrinterBackend& backend = PrinterBackend();
    for (const TPrinterDevice& device : backend.Printers())
        if (device.Device == name) {
            const int dpi = backend.Resolution(name);
            if (dpi > 0)
                PrinterDpi = dpi;
            break;
        }
    return PrinterDpi;
}

namespace {

[[noreturn]] void NotA(const TTextLine& line, const QString& key, const QString& value,
                       const char* what) {
    throw LegacyImportError(QStringLiteral("Line %1 (%2): \"%3\" is not a valid %4 value.")
                                .arg(line.Number)
                                .arg(key, value, QLatin1String(what)));
}

} // namespace

// The value is parsed in base 10 only, so "0x10" or "1.5" stops the import.
int ToInteger(const TTextLine& line, const QString& key, const QString& value) {
    bool ok = false;
    const int result = value.toInt(&ok, 10);
    if (!ok)
        NotA(line, key, value, "integer");
    return result;
}

double ToDecimal(const TTextLine& line, const QString& key, const QString& value) {
    QString text = value;
    // A comma is accepted as the decimal mark, so "2,5" reads as 2.5; results that are not finite
    // are rejected.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double result = text.toDouble(&ok);
    if (!ok || !std::isfinite(result))
        NotA(line, key, value, "floating point");
    return result;
}

// "True" and "False" match in any case; any other integer is true when nonzero, so "2" gives true,
// while "yes" stops the import.
bool ToBoolean(const TTextLine& line, const QString& key, const QString& value) {
    if (value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const int number = value.toInt(&ok, 10);
    if (!ok)
        NotA(line, key, value, "Boolean");
    return number != 0;
}

// Names are matched first, in any case. A "$" prefix means hexadecimal, so "$FF" gives 0xFF, which
// is red in the 0x00BBGGRR order; negative values and values above 0xFFFFFF become white.
std::uint32_t ToColour(const QString& value) {
    static const struct {
        const char* name;
        std::uint32_t colour;
    } kNames[] = {
        {"BLACK", 0x000000},   {"MAROON", 0x000080}, {"GREEN", 0x008000},  {"OLIVE", 0x008080},
        {"NAVY", 0x800000},    {"PURPLE", 0x800080}, {"TEAL", 0x808000},   {"GRAY", 0x808080},
        {"RED", 0x0000FF},     {"LIME", 0x00FF00},   {"YELLOW", 0x00FFFF}, {"BLUE", 0xFF0000},
        {"FUCHSIA", 0xFF00FF}, {"AQUA", 0xFFFF00},   {"WHITE", 0xFFFFFF},  {"SILVER", 0xC0C0C0}};
    for (const auto& entry : kNames)
        if (value.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.colour;
    bool ok = false;
    qint64 number = 0;
    if (value.startsWith(QLatin1Char('$')))
        number = value.mid(1).toLongLong(&ok, 16);
    else
        number = value.toLongLong(&ok, 10);
    // Values with a high byte are system-colour indexes of the old platform, not colours.
    if (!ok || number < 0 || number > 0xFFFFFF)
        return 0xFFFFFF;
    return static_cast<std::uint32_t>(number);
}

// There are 72 points and 25.4 mm to an inch, so 72 points give 25.4 mm.
double PointsToMm(double points) {
    return points / 72.0 * 25.4;
}

QString FindReferencedFile(const QString& name, const QString& labelFile) {
    if (name.isEmpty() || QFileInfo(name).isFile())
        return name;
    QString base = name;
    // Backslashes become slashes so that a path written on another system still yields its last
    // part: "C:\pics\logo.bmp" is looked for as logo.bmp in the label's folder.
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    base = base.section(QLatin1Char('/'), -1);
    // A name that ends in a separator has no last part and is returned unchanged.
    if (base.isEmpty())
        return name;
    const QString beside = QFileInfo(labelFile).dir().filePath(base);
    return QFileInfo(beside).isFile() ? beside : name;
}

namespace {

qsizetype FirstBlank(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t'))
            return i;
    return -1;
}

} // namespace

// With no blank, the whole text becomes the key and the value is cleared, so callers can still
// read a bare keyword.
bool SplitHeaderLine(const QString& text, QString& key, QString& value) {
    const qsizetype blank = FirstBlank(text);
    if (blank < 0) {
        key = text;
        value.clear();
        return false;
    }
    key = text.left(blank);
    value = text.mid(blank + 1).trimmed();
    return true;
}

// On false, key and value are left untouched. Only the first "=" splits the line, so "A=b=c" gives
// key "A" and value "b=c".
bool SplitPropertyLine(const QString& text, QString& key, QString& value) {
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (equals < 0)
        return false;
    key = text.left(equals).trimmed();
    value = text.mid(equals + 1).trimmed();
    return true;
}

} // namespace strellis::app::legacy
