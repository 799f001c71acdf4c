/*
 * Reads .xlsx workbooks by streaming single archive members through QXmlStreamReader, so no part
 * is ever held whole. The XlsxWorkbook constructor opens the zip archive and reads four parts in
 * turn: the workbook relationships, the sheet list, the shared strings and the cell styles.
 * ReadSheet later opens one sheet part and hands its rows to a TableBuilder, turning each cell
 * into text with CellText from that shared state. Every part is read through XlsxPart, which wraps
 * a ZipEntryDevice that caps how far the part may inflate. Each reading loop ends with Check, so a
 * size overrun, an archive failure or an XML error becomes a DataSourceError naming the file.
 */
#include "data/sources/xlsx_reader.h"

#include "data/progress.h"
#include "data/sources/data_source.h"
#include "data/sources/number_format.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLocale>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace strellis::data {

namespace {

// The workbook's limits: columns A..XFD, rows 1..1048576.
constexpr int kMaxColumns = 16384;
// ReadSheet rejects a row number above this as out of order, in the same way as a row that does
// not rise.
constexpr int kMaxRows = 1048576;

// One archive member as a sequential device, decompressed as it is read, up to the limits.
class ZipEntryDevice : public QIODevice {
public:
    ZipEntryDevice(zip_file_t* file, qint64 packedSize, const XlsxLimits& limits) : FFile(file) {
        // The ratio counts once a part is past the floor; the absolute limit always.
        FMaxBytes = limits.MaxPartBytes;
        // The ratio applies only when the packed size is known and small enough that packedSize *
        // MaxRatio stays under MaxPartBytes, so the product cannot overflow. With the defaults
        // that means packed under about 2.6 MB. A part packed at 1 MB gets max(16 MB, 100 MB) =
        // 100 MB, and one packed at 100 KB gets the 16 MB floor. An unknown size (-1) or a larger
        // part keeps 256 MB. std::max(..., 1) keeps a zero ratio from dividing by zero.
        if (packedSize >= 0 && packedSize < FMaxBytes / std::max(limits.MaxRatio, 1))
            FMaxBytes =
                std::min(FMaxBytes, std::max(limits.RatioFloorBytes, packedSize * limits.MaxRatio));
        // The device must be open before the XML reader pulls from it; an unopened QIODevice
        // refuses reads.
        open(QIODevice::ReadOnly);
    }
    // The device owns the libzip file handle, so it closes the handle after closing itself.
    ~ZipEntryDevice() override {
        close();
        zip_fclose(FFile);
    }
    // A decompressing stream cannot seek, so the XML reader must only read forward.
    bool isSequential() const override { return true; }
    bool Failed() const { return FFailed; }
    bool TooLarge() const { return FTooLarge; }
    qint64 MaxBytes() const { return FMaxBytes; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        // Once a read has failed or overrun, every later read fails too, so the reader cannot
        // resume past the cut.
        if (FTooLarge || FFailed)
            return -1;
        // One byte past the limit shows that the part goes beyond it.
        const qint64 room = FMaxBytes + 1 - FInflated;
        // Each read is clamped to the room left, so the total never goes more than one byte beyond
        // FMaxBytes. For a 16 MB limit, reading stops at 16 MB + 1 bytes.
        const zip_int64_t n =
            zip_fread(FFile, data, static_cast<zip_uint64_t>(std::min(maxSize, room)));
        if (n < 0) {
            FFailed = true;
            return -1;
        }
        FInflated += n;
        // Reaching that extra byte marks the part as too large, and the read fails instead of
        // handing the byte on.
        if (FInflated > FMaxBytes) {
            FTooLarge = true;
            return -1;
        }
        return n;
    }
    // The device is opened read-only; writes always fail.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    zip_file_t* FFile;
    qint64 FMaxBytes = 0;
    // Total bytes inflated so far, compared against FMaxBytes on every read.
    qint64 FInflated = 0;
    bool FFailed = false;
    bool FTooLarge = false;
};

// "A", "B", ... "XFD" for a 0-based column.
QString ColumnName(int col) {
    QString name;
    // Bijective base 26. For col 27, n = 28 gives 'B', then n = 1 gives 'A', so the result is
    // "AB".
    for (int n = col + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

QString English(qint64 n) {
    return QLocale(QLocale::English).toString(n);
}

QString Size(qint64 bytes) {
    // Both branches round down. 256 << 20 prints "256 MB", and anything under 1 MB prints in KB,
    // so 500 bytes prints "0 KB".
    return bytes >= (1 << 20) ? English(bytes >> 20) + QStringLiteral(" MB")
                              : English(bytes >> 10) + QStringLiteral(" KB");
}

// Resolves a relationship target against the folder of the part that names it.
QString ResolveTarget(const QString& baseFolder, const QString& target) {
    // A leading '/' means the path starts at the archive root, which has no leading slash in
    // member names.
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    QStringList parts = baseFolder.isEmpty()
                            ? QStringList()
                            : baseFolder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Applies '.' and '..' pieces to the base folder. Base "xl" with "worksheets/sheet1.xml" gives
    // "xl/worksheets/sheet1.xml"; with "../docProps/app.xml" it gives "docProps/app.xml".
    for (const QString& piece : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (piece == QLatin1String(".."))
            parts.removeLast();
        else if (piece != QLatin1String("."))
            parts.append(piece);
    }
    return parts.join(QLatin1Char('/'));
}

// Column index (0-based) of a cell reference such as "AB12"; -1 when it has no letters.
int ColumnOfReference(QStringView ref) {
    int col = 0;
    int letters = 0;
    // Only the leading letters count; the row digits end the loop.
    for (QChar c : ref) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            col = col * 26 + (u - u'A' + 1);
        else if (u >= u'a' && u <= u'z')
            col = col * 26 + (u - u'a' + 1);
        else
            break;
        // More than three letters lies past XFD. Returning kMaxColumns lets the caller reject it,
        // and it stops col from growing on long runs of letters.
        if (++letters > 3)
            return kMaxColumns; // beyond the last column
    }
    // "AB12": A gives 1, B gives 1 * 26 + 2 = 28, '1' stops the loop, and the result is 27. "12"
    // has no letters and gives -1.
    return letters == 0 ? -1 : col - 1;
}

} // namespace

// Streams one part of the archive through the XML reader; the reader sees the whole part
// without it being held in memory.
class XlsxPart {
public:
    XlsxPart(zip* archive, const QString& part, const QString& source, const XlsxLimits& limits)
        : FSource(source), FPart(part) {
        const QByteArray name = part.toUtf8();
        // The member name is matched without regard to case; a missing name leaves index negative,
        // and the part is reported as missing.
        const zip_int64_t index = zip_name_locate(archive, name.constData(), ZIP_FL_NOCASE);
        zip_file_t* file = index < 0 ? nullptr : zip_fopen_index(archive, index, 0);
        if (!file)
            throw DataSourceError(
                QStringLiteral("%1 is not a readable Excel workbook: the part %2 is missing or "
                               "damaged.")
                    .arg(source, part));
        zip_stat_t stat;
        zip_stat_init(&stat);
        // The packed size is -1 when libzip cannot report it, and then only the absolute cap
        // applies.
        const qint64 packed =
            zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) == 0 &&
                    (stat.valid & ZIP_STAT_COMP_SIZE)
                ? static_cast<qint64>(stat.comp_size)
                : -1;
        FDevice = std::make_unique<ZipEntryDevice>(file, packed, limits);
        // The reader pulls bytes from the device on demand, so memory use stays at the parser's
        // buffer rather than the part's size.
        Xml.setDevice(FDevice.get());
    }
    // Raises the reader's error, naming the workbook.
    void Check() {
        // This is tested before the XML error, because the overrun cuts the stream short and the
        // parser's complaint about that would hide the real cause.
        if (FDevice->TooLarge())
            throw DataSourceError(
                QStringLiteral("%1 cannot be read: its part %2 unpacks to more than %3, far "
                               "more than its packed size holds in a real workbook (the file is "
                               "damaged or made to exhaust memory). Open it in a spreadsheet "
                               "program and save it again, or save the data as CSV.")
                    .arg(FSource, FPart, Size(FDevice->MaxBytes())));
        // Failed means libzip could not inflate the data, which is reported ahead of any XML
        // message.
        if (Xml.hasError() || FDevice->Failed())
            throw DataSourceError(
                QStringLiteral("%1 is not a readable Excel workbook (damaged or truncated): %2")
                    .arg(FSource, FDevice->Failed() ? QStringLiteral("the archive cannot be read")
                                                    : Xml.errorString()));
    }
    // Text of the current element up to its end, including nested runs (<r><t>).
    QString ElementText() {
        QString text;
        // Depth starts at 1 for the element that is already open. The loop returns once its end
        // tag has been read, so the caller continues after it.
        int depth = 1;
        while (depth > 0 && !Xml.atEnd()) {
            const auto token = Xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                ++depth;
                if (Xml.name() == QLatin1String("rPh")) { // phonetic guide: not shown
                    // skipCurrentElement consumes the rPh end tag itself, so its depth is undone
                    // here rather than at an EndElement.
                    Xml.skipCurrentElement();
                    --depth;
                }
            } else if (token == QXmlStreamReader::EndElement) {
                --depth;
            } else if (token == QXmlStreamReader::Characters) {
                text += Xml.text();
            }
        }
        return text;
    }

    // The reader is public so callers drive their own token loops and then call Check.
    QXmlStreamReader Xml;

private:
    QString FSource;
    QString FPart;
    std::unique_ptr<ZipEntryDevice> FDevice;
};

XlsxWorkbook::XlsxWorkbook(const QString& path, const XlsxLimits& limits)
    : FPath(path), FLimits(limits) {
    const QString source = QFileInfo(path).fileName();
    int error = 0;
    FArchive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!FArchive)
        throw DataSourceError(
            QStringLiteral("%1 is not a readable Excel workbook (not a valid .xlsx archive).")
                .arg(source));
    // A constructor that throws never runs the destructor, so the catch below must release the
    // archive itself.
    try {
        // Relationships of the workbook: sheets, shared strings, styles.
        QHash<QString, QString> targets;
        // These defaults are used when the relationships do not name the parts.
        QString sharedStringsPart = QStringLiteral("xl/sharedStrings.xml");
        QString stylesPart = QStringLiteral("xl/styles.xml");
        {
            XlsxPart rels(FArchive, QStringLiteral("xl/_rels/workbook.xml.rels"), source, FLimits);
            while (!rels.Xml.atEnd()) {
                if (rels.Xml.readNext() != QXmlStreamReader::StartElement ||
                    rels.Xml.name() != QLatin1String("Relationship"))
                    continue;
                const auto attributes = rels.Xml.attributes();
                // The relationships in xl/_rels describe xl/workbook.xml, so targets resolve
                // against "xl".
                const QString target = ResolveTarget(
                    QStringLiteral("xl"), attributes.value(QLatin1String("Target")).toString());
                const QString type = attributes.value(QLatin1String("Type")).toString();
                // Keyed by relationship Id for the sheet lookup below. If an Id repeats, the later
                // entry replaces the earlier one.
                targets.insert(attributes.value(QLatin1String("Id")).toString(), target);
                if (type.endsWith(QLatin1String("/sharedStrings")))
                    sharedStringsPart = target;
                else if (type.endsWith(QLatin1String("/styles")))
                    stylesPart = target;
            }
            rels.Check();
        }
        {
            XlsxPart book(FArchive, QStringLiteral("xl/workbook.xml"), source, FLimits);
            while (!book.Xml.atEnd()) {
                if (book.Xml.readNext() != QXmlStreamReader::StartElement)
                    continue;
                const auto attributes = book.Xml.attributes();
                if (book.Xml.name() == QLatin1String("workbookPr")) {
                    const QString d = attributes.value(QLatin1String("date1904")).toString();
                    // The 1904 date base is handed to FormatNumber for every styled number.
                    FDate1904 = d == QLatin1String("1") || d == QLatin1String("true");
                } else if (book.Xml.name() == QLatin1String("sheet")) {
                    // The sheet's relationship id is a namespaced attribute (r:id), so it is
                    // matched by local name whatever its prefix.
                    QString id;
                    for (const QXmlStreamAttribute& a : attributes)
                        if (a.name() == QLatin1String("id"))
                            id = a.value().toString();
                    // An id with no relationship gives an empty part path, which XlsxPart cannot
                    // locate when that sheet is read.
                    FSheets.append(
                        {attributes.value(QLatin1String("name")).toString(), targets.value(id)});
                }
            }
            book.Check();
        }
        // Shared strings and styles are optional parts: they are read only if present, so a
        // workbook without them is not rejected.
        if (zip_name_locate(FArchive, sharedStringsPart.toUtf8().constData(), ZIP_FL_NOCASE) >= 0) {
            XlsxPart strings(FArchive, sharedStringsPart, source, FLimits);
            while (!strings.Xml.atEnd()) {
                if (strings.Xml.readNext() == QXmlStreamReader::StartElement &&
                    strings.Xml.name() == QLatin1String("si"))
                    FSharedStrings.append(strings.ElementText());
            }
            strings.Check();
        }
        if (zip_name_locate(FArchive, stylesPart.toUtf8().constData(), ZIP_FL_NOCASE) >= 0) {
            XlsxPart styles(FArchive, stylesPart, source, FLimits);
            // Custom formats declared in numFmts, keyed by id, take precedence over built-in ids.
            QHash<int, QString> custom;
            // Only the xf entries inside cellXfs are cell styles; cellStyleXfs holds xf entries
            // too, and this flag keeps them out.
            bool inCellXfs = false;
            while (!styles.Xml.atEnd()) {
                const auto token = styles.Xml.readNext();
                if (token == QXmlStreamReader::EndElement &&
                    styles.Xml.name() == QLatin1String("cellXfs"))
                    inCellXfs = false;
                if (token != QXmlStreamReader::StartElement)
                    continue;
                const auto attributes = styles.Xml.attributes();
                if (styles.Xml.name() == QLatin1String("numFmt")) {
                    custom.insert(attributes.value(QLatin1String("numFmtId")).toInt(),
                                  attributes.value(QLatin1String("formatCode")).toString());
                } else if (styles.Xml.name() == QLatin1String("cellXfs")) {
                    inCellXfs = true;
                } else if (inCellXfs && styles.Xml.name() == QLatin1String("xf")) {
                    const int id = attributes.value(QLatin1String("numFmtId")).toInt();
                    // The position in FStyleFormats is the style index that a cell's s attribute
                    // refers to.
                    FStyleFormats.append(custom.contains(id) ? custom.value(id)
                                                             : BuiltinNumberFormat(id));
                    // Skips the child elements, such as alignment, so their attributes are not
                    // read as styles.
                    styles.Xml.skipCurrentElement();
                }
            }
            styles.Check();
        }
    } catch (...) {
        zip_close(FArchive);
        FArchive = nullptr;
        throw;
    }
}

XlsxWorkbook::~XlsxWorkbook() {
    // FArchive is set whenever the constructor returned normally; discarding releases the
    // read-only archive without writing.
    if (FArchive)
        zip_discard(FArchive);
}

QStringList XlsxWorkbook::SheetNames() const {
    QStringList names;
    for (const Sheet& sheet : FSheets)
        names.append(sheet.name);
    return names;
}

QString XlsxWorkbook::CellText(const QString& type, const QString& value, int style) const {
    if (type == QLatin1String("s")) {
        bool ok = false;
        const int index = value.trimmed().toInt(&ok);
        // A non-numeric index yields an empty string, and so does an index past the end, because
        // value() returns a default QString.
        return ok ? FSharedStrings.value(index) : QString();
    }
    // Formula strings, inline strings, errors and ISO dates are stored as their display text.
    if (type == QLatin1String("str") || type == QLatin1String("inlineStr") ||
        type == QLatin1String("e") || type == QLatin1String("d"))
        return value;
    if (type == QLatin1String("b"))
        return value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE")
                                                     : QStringLiteral("FALSE");
    // A cell without a value stays empty instead of being formatted.
    if (value.isEmpty())
        return value;
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    // Text that is not a number is passed on as stored.
    if (!ok)
        return value;
    // Style -1 (no s attribute) or an index past the style list falls back to General. For
    // example, "0.5" with style 3 is formatted with FStyleFormats[3].
    const QString format =
        style >= 0 && style < FStyleFormats.size() ? FStyleFormats[style] : QString();
    return format.isEmpty() ? FormatGeneral(number) : FormatNumber(number, format, FDate1904);
}

void XlsxWorkbook::ReadSheet(const QString& name, TableBuilder& builder) {
    const QString source = QFileInfo(FPath).fileName();
    const Sheet* sheet = nullptr;
    // The loop does not stop at a match, so of two sheets with the same name the last one is read.
    for (const Sheet& s : FSheets)
        if (s.name == name)
            sheet = &s;
    if (!sheet)
        throw DataSourceError(
            QStringLiteral("The workbook %1 has no sheet named '%2'.").arg(source, name),
            SheetNames());
    builder.SetSource(QStringLiteral("The sheet '%1' of %2").arg(name, source));
    XlsxPart part(FArchive, sheet->part, source, FLimits);
    QXmlStreamReader& xml = part.Xml;
    int lastRow = 0; // 1-based number of the last row handed to the builder
    // The cells of the current row as they appear: the row is laid out only when it ends,
    // sized by its last value, so cell references far to the right cost nothing unless a
    // value stands there.
    QVector<QPair<int, QString>> cells;
    int nextCol = 0;
    qint64 gapCells = 0; // empty cells left before values so far
    int rowNumber = 0;
    bool inRow = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        // A row is laid out only when its end tag arrives, once all of its cells are known.
        if (token == QXmlStreamReader::EndElement && inRow && xml.name() == QLatin1String("row")) {
            inRow = false;
            int width = 0; // up to the last value
            // Cells that are present but empty do not widen the row. With values at A and D, width
            // is 4.
            for (const auto& [col, text] : std::as_const(cells))
                if (!text.isEmpty())
                    width = std::max(width, col + 1);
            // Progress is sent for each row number that is a multiple of 1024, with 0 as the total
            // because the total is unknown.
            if (rowNumber % 1024 == 0)
                ReportProgress(rowNumber, 0); // the sheet's size is not known in advance
            // A row with no values is not emitted. lastRow stays put, so such rows come out as
            // empty records before the next row with a value, and trailing ones never come out at
            // all.
            if (width > 0) {
                QStringList record(width);
                std::vector<bool> given(static_cast<size_t>(width));
                // Gaps are the columns below width that have no cell at all. With values at A and
                // D and an empty cell at C, width 4 leaves one gap, at B.
                qint64 gaps = width;
                for (auto& [col, text] : cells) {
                    // Only empty cells can stand at or beyond the width.
                    if (col >= width)
                        continue;
                    if (!given[col]) {
                        given[col] = true;
                        --gaps;
                    }
                    // A column given twice keeps its later text.
                    record[col] = std::move(text);
                }
                // The count builds up over the whole sheet, so many thin rows together can exceed
                // the limit.
                gapCells += gaps;
                if (gapCells > FLimits.MaxGapCells)
                    throw DataSourceError(
                        QStringLiteral("The sheet '%1' of %2 spreads its values too thinly: up "
                                       "to cell %3 they leave more than %4 cells empty between "
                                       "them. Delete the empty rows and columns in a "
                                       "spreadsheet program, or save the data as CSV.")
                            .arg(name, source, ColumnName(width - 1) + QString::number(rowNumber),
                                 English(FLimits.MaxGapCells)));
                // Fills skipped row numbers, so a row's position matches its number; rows 2 to 4
                // missing before row 5 add three empty records.
                builder.AddEmptyRecords(rowNumber - lastRow - 1);
                builder.AddRecord(std::move(record));
                lastRow = rowNumber;
            }
            cells.clear();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("row")) {
            const QStringView r = xml.attributes().value(QLatin1String("r"));
            bool ok = false;
            const int number = r.toInt(&ok);
            // A row without a usable r attribute follows the previous row.
            rowNumber = ok ? number : rowNumber + 1;
            // Row numbers must rise strictly. That also keeps the empty-record count above
            // non-negative.
            if (rowNumber <= lastRow || rowNumber > kMaxRows)
                throw DataSourceError(
                    QStringLiteral("The sheet '%1' of %2 is damaged: row %3 is out of order.")
                        .arg(name, source)
                        .arg(rowNumber));
            inRow = true;
            nextCol = 0;
        } else if (xml.name() == QLatin1String("c") && inRow) {
            const auto attributes = xml.attributes();
            const QString ref = attributes.value(QLatin1String("r")).toString();
            // A cell without a reference takes the column after the previous cell in the row.
            const int col = ref.isEmpty() ? nextCol : ColumnOfReference(ref);
            if (col < 0 || col >= kMaxColumns)
                throw DataSourceError(
                    QStringLiteral("The sheet '%1' of %2 is damaged: bad cell reference '%3'.")
                        .arg(name, source, ref));
            // Set from this cell, so a later cell without a reference follows it even after a
            // jump.
            nextCol = col + 1;
            // A row can hold at most kMaxColumns distinct columns, so more entries mean repeated
            // cells. The limit bounds memory per row.
            if (cells.size() >= kMaxColumns) // cells given twice: more than a row holds
                throw DataSourceError(
                    QStringLiteral("The sheet '%1' of %2 is damaged: row %3 has more cells than "
                                   "a row has columns.")
                        .arg(name, source)
                        .arg(rowNumber));
            const QString type = attributes.value(QLatin1String("t")).toString();
            // -1 means no style, which CellText formats as General.
            const int style = attributes.hasAttribute(QLatin1String("s"))
                                  ? attributes.value(QLatin1String("s")).toInt()
                                  : -1;
            QString value;
            // Children: <v> value, <f> formula (ignored), <is> inline string.
            while (!xml.atEnd()) {
                const auto inner = xml.readNext();
                if (inner == QXmlStreamReader::EndElement && xml.name() == QLatin1String("c"))
                    break;
                if (inner != QXmlStreamReader::StartElement)
                    continue;
                // If a cell carries both v and is, the one read last gives the value.
                if (xml.name() == QLatin1String("v") || xml.name() == QLatin1String("is"))
                    value = part.ElementText();
                else
                    xml.skipCurrentElement();
            }
            // Converting at once lets the shared strings and styles apply while the row is still
            // being collected.
            cells.append({col, CellText(type, value, style)});
        }
    }
    // Raises any size, archive or XML error that ended the loop early; without it a truncated
    // sheet would pass as a short one.
    part.Check();
}

} // namespace strellis::data
