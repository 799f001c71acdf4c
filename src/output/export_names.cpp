#include "output/export_names.h"

namespace strellis::output {

QString ExtensionOf(ExportFormat format) {
    switch (format) {
    case ExportFormat::Pdf:
        return QStringLiteral(".pdf");
    case ExportFormat::Jpg:
        return QStringLiteral(".jpg");
    case ExportFormat::Png:
        return QStringLiteral(".png");
    case ExportFormat::Tif:
        return QStringLiteral(".tif");
    case ExportFormat::Bmp:
        return QStringLiteral(".bmp");
    case ExportFormat::Gif:
        return QStringLiteral(".gif");
    case ExportFormat::Zpl:
        return QStringLiteral(".zpl");
    }
    return {};
}

bool ExportFormatByName(const QString& name, ExportFormat& format) {
    const QString n = name.trimmed().toLower();
    struct Entry {
        const char* name;
        ExportFormat format;
    };
    static const Entry entries[] = {
        {"pdf", ExportFormat::Pdf}, {"jpg", ExportFormat::Jpg}, {"jpeg", ExportFormat::Jpg},
        {"png", ExportFormat::Png}, {"tif", ExportFormat::Tif}, {"tiff", ExportFormat::Tif},
        {"bmp", ExportFormat::Bmp}, {"gif", ExportFormat::Gif}, {"zpl", ExportFormat::Zpl},
    };
    for (const Entry& e : entries)
        if (n == QLatin1String(e.name)) {
            format = e.format;
            return true;
        }
    return false;
}

QString SafeFileNamePart(const QString& value) {
    QString result;
    result.reserve(value.size());
    for (QChar c : value) {
        const char16_t u = c.unicode();
        const bool forbidden = u < 0x20 || u == 0x7F || u == '/' || u == '\\' || u == ':' ||
                               u == '*' || u == '?' || u == '"' || u == '<' || u == '>' ||
                               u == '|' || c.category() == QChar::Other_Format;
        result += forbidden ? QLatin1Char('_') : c;
    }
    // Dots alone (".", "..") would name a folder; leading dots would hide the file.
    for (qsizetype i = 0; i < result.size() && result[i] == QLatin1Char('.'); ++i)
        result[i] = QLatin1Char('_');
    result = result.trimmed();
    // Keep names well inside common file-name length limits.
    if (result.size() > 100)
        result.truncate(100);
    return result;
}

QString LabelFileName(int number, const QString& nameSuffix, ExportFormat format) {
    QString name = QStringLiteral("Label%1").arg(number);
    const QString suffix = SafeFileNamePart(nameSuffix.trimmed());
    if (!suffix.isEmpty())
        name += QLatin1Char('-') + suffix;
    return name + ExtensionOf(format);
}

QString AllPagesFileNameFrom(const QString& typed) {
    QString name = typed.trimmed();
    if (name.isEmpty())
        return AllPagesFileName();
    if (!name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        name += QLatin1String(".pdf");
    return SafeFileNamePart(name) == name ? name : QString();
}

QString PageFileName(int number, ExportFormat format) {
    return QStringLiteral("Page%1").arg(number) + ExtensionOf(format);
}

} // namespace strellis::output
