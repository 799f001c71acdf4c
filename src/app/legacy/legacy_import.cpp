// Reading a legacy label file: its two length-prefixed text blocks, then header, objects and
// data table.
#include "app/legacy/legacy_reader.h"

#include "model/document.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace strellis::app {

namespace {

// Bytes before the length of the label description; their content is not used.
constexpr qint64 kDescriptionLengthAt = 513;
constexpr qint64 kDescriptionAt = kDescriptionLengthAt + 4;

QByteArray ReadDescription(QFile& file, const QString& fileName) {
    const qint64 size = file.size();
    if (size < kDescriptionAt)
        throw LegacyImportError(
            QStringLiteral("%1 is not a label of the previous version: it has %2 bytes, and such "
                           "a label has at least %3.")
                .arg(fileName)
                .arg(size)
                .arg(kDescriptionAt));
    if (!file.seek(kDescriptionLengthAt))
        throw LegacyImportError(
            QStringLiteral("Cannot read %1: %2").arg(fileName, file.errorString()));
    const QByteArray field = file.read(4);
    if (field.size() != 4)
        throw LegacyImportError(
            QStringLiteral("Cannot read %1: %2").arg(fileName, file.errorString()));
    const qint32 length = qFromLittleEndian<qint32>(field.constData());
    const qint64 available = size - kDescriptionAt;
    const QString where =
        QStringLiteral("%1 is damaged: the length of its label description (at byte %2)")
            .arg(fileName)
            .arg(kDescriptionLengthAt);
    if (length < 0)
        throw LegacyImportError(QStringLiteral("%1 is negative (%2).").arg(where).arg(length));
    if (length == 0)
        throw LegacyImportError(QStringLiteral("%1 is 0: the file holds no label.").arg(where));
    if (length > available)
        throw LegacyImportError(QStringLiteral("%1 is %2 bytes, but only %3 bytes follow.")
                                    .arg(where)
                                    .arg(length)
                                    .arg(available));
    if (length > legacy::kMaxDescriptionBytes)
        throw LegacyImportError(
            QStringLiteral("%1 is %2 bytes, more than any label holds.").arg(where).arg(length));
    const QByteArray bytes = file.read(length);
    if (bytes.size() != length)
        throw LegacyImportError(
            QStringLiteral("Cannot read %1: %2").arg(fileName, file.errorString()));
    return bytes;
}

bool IsObjectKey(const QString& text) {
    QString key, value;
    legacy::SplitHeaderLine(text, key, value);
    return key.compare(QLatin1String("OBJECT"), Qt::CaseInsensitive) == 0;
}

} // namespace

QStringList TLegacyImportReport::Texts() const {
    QStringList texts;
    for (const TLegacyImportMessage& message : Messages)
        texts.append(message.text);
    return texts;
}

bool TLegacyImportReport::HasErrors() const {
    for (const TLegacyImportMessage& message : Messages)
        if (message.kind == TLegacyImportMessage::Error)
            return true;
    return false;
}

bool IsLegacyLabelFileName(const QString& path) {
    const QString suffix = QFileInfo(path).suffix();
    return suffix.compare(QLatin1String("kzt"), Qt::CaseInsensitive) == 0 ||
           suffix.compare(QLatin1String("kzq"), Qt::CaseInsensitive) == 0;
}

QString LegacyOpenDialogFilter() {
    // Name filters compare case-sensitively here; files from the old system are often in
    // capitals.
    return QStringLiteral("Strellis 7 File (*.kzt7 *.KZT7);;"
                          "Previous Version File (*.kzt *.kzq *.KZT *.KZQ);;All Files (*)");
}

bool ImportLegacyLabel(TDocument& document, data::TDataTable& grid,
                       const data::TDataSetting& dataSetting, const QString& fileName,
                       TLegacyImportReport* report, const TLegacyImportOptions& options) {
    if (!QFileInfo(fileName).isFile())
        return false;
    // Read only: the import never writes the old file.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw LegacyImportError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    const QByteArray description = ReadDescription(file, fileName);

    TLegacyImportReport ownReport;
    TLegacyImportReport& out = report ? *report : ownReport;
    out = TLegacyImportReport{};
    legacy::TImportState state{document, dataSetting, out, fileName};

    const QVector<legacy::TTextLine> lines =
        legacy::SplitLines(legacy::DecodeBlock(description, options.CodePage));
    out.Lines = lines.isEmpty() ? 0 : lines.last().Number;

    // The description is read in millimetres and handed back in the document's unit.
    const TUnitType unit = document.UnitType();
    if (unit != Millimeter)
        document.SetUnitType(Millimeter);

    // The header runs up to the first object line; a file whose only object line is its last
    // holds no object.
    qsizetype firstObject = -1;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (IsObjectKey(lines[i].Text)) {
            firstObject = i;
            break;
        }
    if (firstObject < 0 || firstObject == lines.size() - 1) {
        legacy::ReadHeader(state, lines);
    } else {
        legacy::ReadHeader(state, lines.mid(0, firstObject));
        legacy::ReadObjects(state, lines.mid(firstObject));
    }

    if (document.UnitType() != unit)
        document.SetUnitType(unit);

    if (state.Setting.DataFrom == data::dfInner)
        legacy::ReadEmbeddedTable(state, grid, file, kDescriptionAt + description.size(),
                                  options.CodePage);
    else
        legacy::ReadLinkedTable(state, grid);
    out.DataSetting = state.Setting;
    return true;
}

} // namespace strellis::app
