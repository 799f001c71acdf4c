// The data table of a legacy label: stored behind the description or linked to a file.
#include "app/legacy/legacy_reader.h"

#include "data/sources/data_source.h"

#include <QFileInfo>
#include <QStringEncoder>
#include <QtEndian>

namespace strellis::app::legacy {

namespace {

// Cells an embedded table may declare: generous for sparse tables, bounded by what was read.
qint64 MaxDeclaredCells(qint64 bytes) {
    return 1024 * 1024 + 16 * bytes;
}

// Lines ended by CR LF, LF or CR, kept as they are.
QStringList RawLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

} // namespace

void ReadEmbeddedTable(TImportState& state, data::TDataTable& grid, QFile& file, qint64 offset,
                       const QByteArray& codePage) {
    const qint64 size = file.size();
    if (offset >= size) {
        if (state.DataEmbedGiven)
            state.Warn(QStringLiteral("The file ends after the label: it holds no data table."));
        return;
    }
    const auto skip = [&](const QString& why) {
        state.Warn(QStringLiteral("The data table is not read: %1").arg(why));
    };
    if (size - offset < 4 || !file.seek(offset))
        return skip(QStringLiteral("its length field at byte %1 is cut off.").arg(offset));
    const QByteArray field = file.read(4);
    if (field.size() != 4)
        return skip(QStringLiteral("its length field at byte %1 is cut off.").arg(offset));
    const qint32 length = qFromLittleEndian<qint32>(field.constData());
    const qint64 available = size - offset - 4;
    if (length < 0)
        return skip(
            QStringLiteral("its length at byte %1 is negative (%2).").arg(offset).arg(length));
    if (length > available)
        return skip(QStringLiteral("its length at byte %1 (%2 bytes) runs past the end of the "
                                   "file (%3 bytes follow).")
                        .arg(offset)
                        .arg(length)
                        .arg(available));
    if (length > kMaxTableBytes)
        return skip(QStringLiteral("it is larger than %1 MB.").arg(kMaxTableBytes >> 20));
    if (length == 0)
        return;
    const QByteArray bytes = file.read(length);
    if (bytes.size() != length)
        return skip(file.errorString());
    const QStringList lines = RawLines(DecodeBlock(bytes, codePage));
    if (lines.isEmpty())
        return;
    // The size line comes first: columns and rows.
    const QStringList declared = lines.first().split(QLatin1Char(','));
    const qint64 cols = declared.value(0).trimmed().toLongLong();
    const qint64 rows = declared.value(1).trimmed().toLongLong();
    if (cols > 0 && rows > 0 && cols * rows > MaxDeclaredCells(length))
        return skip(QStringLiteral("it declares %1 columns and %2 rows, far more than its %3 "
                                   "bytes hold.")
                        .arg(cols)
                        .arg(rows)
                        .arg(length));
    QString joined;
    for (const QString& line : lines)
        joined += line + QStringLiteral("\r\n");
    QStringEncoder encoder(QStringEncoder::Utf16LE);
    const QByteArray utf16 = encoder.encode(joined);
    data::TDataTable table = grid;
    try {
        table.LoadOldTextLayout(utf16);
    } catch (const std::exception& error) {
        return skip(QString::fromUtf8(error.what()));
    }
    grid = table;
    state.Report.TableSource = QStringLiteral("stored in the label");
}

void ReadLinkedTable(TImportState& state, data::TDataTable& grid) {
    const QString named = state.Setting.FileName;
    if (named.isEmpty())
        return;
    const QString path = FindReferencedFile(named, state.FileName);
    if (!QFileInfo(path).isFile()) {
        state.Error(QStringLiteral("Data linking error, File ") + named +
                    QStringLiteral(" does not exist"));
        return;
    }
    const QString extension = QFileInfo(path).suffix().toUpper();
    data::TDataTable table = grid;
    try {
        if (extension == QLatin1String("TXT") || extension == QLatin1String("CSV")) {
            data::LoadSourceFile(path, QString(), table);
        } else if (extension == QLatin1String("XLS")) {
            // The workbook's first sheet: the old files name none.
            const QStringList sheets = data::ListSourceNames(path);
            if (sheets.isEmpty()) {
                state.Error(QStringLiteral("The linked workbook %1 has no sheet.").arg(named));
                return;
            }
            data::LoadSourceFile(path, sheets.first(), table);
        } else if (extension == QLatin1String("MDB") || extension == QLatin1String("MDE")) {
            data::LoadSourceFile(path, state.Setting.ExFileName, table);
        } else {
            state.Warn(QStringLiteral("The linked data file %1 is not read: only .txt, .csv, "
                                      ".xls, .mdb and .mde files are.")
                           .arg(named));
            return;
        }
    } catch (const std::exception& error) {
        state.Error(QStringLiteral("The linked data file %1 cannot be read: %2")
                        .arg(named, QString::fromUtf8(error.what())));
        return;
    }
    grid = table;
    state.Report.TableSource = QStringLiteral("linked file ") + path;
}

} // namespace strellis::app::legacy
