/*
 * Reads the BIFF record stream of an .xls compound file to learn each number cell's format and how
 * far a sheet's cells reach. The constructor opens the file with libgsf and finds the "Workbook"
 * stream, else "Book". It checks that the stream starts with a BOF record, then hands the stream
 * to ReadStream. ReadStream rewinds and walks the workbook globals up to their EOF, collecting the
 * date mode, FORMAT codes and XF styles. It then seeks to the named sheet's BOF and notes, per
 * cell, an XF index and the extent. FormatCode resolves a cell through XF to format index to a
 * custom or built-in code, and Format renders a value with it.
 */
#include "data/sources/xls_formats.h"

#include "data/sources/data_source.h"
#include "data/sources/number_format.h"

#include <QFile>
#include <QFileInfo>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace strellis::data {

namespace {

// BIFF record ids this scan follows.
enum : quint16 {
    kBof = 0x0809,
    kEof = 0x000A,
    kDateMode = 0x0022,
    kFormat = 0x041E,
    kXf = 0x00E0,
    kBoundSheet = 0x0085,
    kNumber = 0x0203,
    kRk = 0x027E,
    kMulRk = 0x00BD,
    kFormula = 0x0006,
    kDimension = 0x0200,
    kLabel = 0x0204,
    kLabelSst = 0x00FD,
    kBoolErr = 0x0205,
    kRString = 0x00D6,
};
// The version field that opens a BOF record; any other value is read with BIFF5 string layout,
// which has no options byte.
constexpr quint16 kBiff8 = 0x0600;
// Highest row and column a BIFF8 sheet has (65536 x 256).
constexpr quint32 kMaxRows = 65536;
constexpr quint32 kMaxCols = 256;

// Deleter so the unique_ptr aliases below release libgsf objects with g_object_unref.
struct GObjectUnref {
    void operator()(void* object) const { g_object_unref(object); }
};
using GsfInputPtr = std::unique_ptr<GsfInput, GObjectUnref>;
using GsfInfilePtr = std::unique_ptr<GsfInfile, GObjectUnref>;

// Little-endian, and zero when the two bytes run past the record, so a truncated record reads as
// zeros instead of reading out of bounds; bytes 09 08 give 0x0809.
quint16 U16(const QByteArray& data, qsizetype at) {
    if (at + 2 > data.size())
        return 0;
    return static_cast<quint16>(static_cast<quint8>(data[at]) |
                                (static_cast<quint8>(data[at + 1]) << 8));
}

// Low half first; either half past the end reads as zero.
quint32 U32(const QByteArray& data, qsizetype at) {
    return U16(data, at) | (static_cast<quint32>(U16(data, at + 2)) << 16);
}

// `count` characters at `at`: UTF-16LE when `wide`, else one byte each.
QString Characters(const QByteArray& data, qsizetype at, int count, bool wide) {
    // Wide characters take two bytes each, so 3 wide characters need 6 bytes; a range past the
    // record yields an empty string.
    const qsizetype bytes = wide ? 2 * qsizetype(count) : count;
    if (at < 0 || at + bytes > data.size())
        return {};
    if (!wide)
        return QString::fromLatin1(data.constData() + at, bytes);
    QString text(count, Qt::Uninitialized);
    for (int i = 0; i < count; ++i)
        text[i] = QChar(U16(data, at + 2 * qsizetype(i)));
    return text;
}

// A string of the record: a length of `lengthBytes` bytes, in BIFF8 an options byte (wide
// characters, rich-text runs and extended data before the characters), then the characters.
QString RecordString(const QByteArray& data, qsizetype at, int lengthBytes, bool biff8) {
    // The character count comes from a 1- or 2-byte length field, zero if that field is missing.
    const int count = lengthBytes == 2 ? U16(data, at) : (at < data.size() ? quint8(data[at]) : 0);
    at += lengthBytes;
    if (!biff8)
        return Characters(data, at, count, false);
    if (at >= data.size())
        return {};
    // Bit 0x08 adds a 2-byte rich-text run count and 0x04 a 4-byte extended size before the
    // characters; both are skipped, since only the characters are read here.
    const quint8 options = quint8(data[at++]);
    if (options & 0x08)
        at += 2;
    if (options & 0x04)
        at += 4;
    return Characters(data, at, count, options & 0x01);
}

// One record after another from the workbook stream.
class RecordReader {
public:
    explicit RecordReader(GsfInput* input) : FInput(input) {}
    // The next record, false at the end of the stream or on a record running past it.
    bool Next(quint16& id, QByteArray& data) {
        // Each record header is a 16-bit id and a 16-bit length, both little-endian.
        guint8 header[4];
        if (!gsf_input_read(FInput, sizeof header, header))
            return false;
        id = static_cast<quint16>(header[0] | (header[1] << 8));
        const quint16 length = static_cast<quint16>(header[2] | (header[3] << 8));
        data.resize(length);
        // An empty record needs no body read; the reused buffer is resized to the length first.
        return length == 0 ||
               gsf_input_read(FInput, length, reinterpret_cast<guint8*>(data.data())) != nullptr;
    }
    // The offset must lie inside the stream. gsf_input_seek returns TRUE on failure, hence the
    // negation.
    bool Seek(quint32 offset) {
        return offset < static_cast<quint64>(gsf_input_size(FInput)) &&
               !gsf_input_seek(FInput, offset, G_SEEK_SET);
    }

private:
    GsfInput* FInput;
};

} // namespace

XlsNumberFormats::XlsNumberFormats(const QString& path, const QString& sheet) {
    // A function-local static runs gsf_init once per process, even when several workbooks are
    // opened.
    static const bool initialised = [] {
        gsf_init();
        return true;
    }();
    (void)initialised;
    const QString source = QFileInfo(path).fileName();
    const auto notWorkbook = [&source] {
        return DataSourceError(
            QStringLiteral("%1 is not a readable Excel 97-2003 workbook (damaged, truncated or "
                           "not an .xls file).")
                .arg(source));
    };
    GError* error = nullptr;
    // Only the returned pointer decides success; any GError is freed and not reported.
    GsfInputPtr file(gsf_input_stdio_new(QFile::encodeName(path).constData(), &error));
    if (error)
        g_error_free(error);
    if (!file)
        throw notWorkbook();
    error = nullptr;
    GsfInfilePtr ole(gsf_infile_msole_new(file.get(), &error));
    if (error)
        g_error_free(error);
    if (!ole)
        throw notWorkbook();
    GsfInputPtr stream(gsf_infile_child_by_name(ole.get(), "Workbook"));
    if (!stream)
        stream.reset(gsf_infile_child_by_name(ole.get(), "Book"));
    if (!stream)
        throw notWorkbook();
    quint16 id = 0;
    QByteArray data;
    RecordReader records(stream.get());
    // Only the BOF check is made here. ReadStream seeks back to 0 and rereads the BOF to learn the
    // BIFF version.
    if (!records.Next(id, data) || id != kBof)
        throw notWorkbook();
    ReadStream(stream.get(), sheet);
}

void XlsNumberFormats::ReadStream(void* input, const QString& sheet) {
    RecordReader records(static_cast<GsfInput*>(input));
    quint16 id = 0;
    QByteArray data;
    bool biff8 = false;
    if (!records.Seek(0) || !records.Next(id, data))
        return;
    biff8 = U16(data, 0) == kBiff8;
    qint64 sheetOffset = -1;
    // The workbook globals: date mode, formats, cell styles and where each sheet starts.
    while (records.Next(id, data) && id != kEof) {
        switch (id) {
        case kDateMode:
            // A DATEMODE value of 1 selects the 1904 date system for later date formatting.
            FDate1904 = U16(data, 0) == 1;
            break;
        case kFormat:
            // FORMAT holds its format index at 0 and the code string at 2, with a 2-byte length in
            // BIFF8 and a 1-byte length in BIFF5.
            FCustomFormats.insert(U16(data, 0), RecordString(data, 2, biff8 ? 2 : 1, biff8));
            break;
        case kXf:
            // The cap keeps every XF index small enough that index + 1, as stored in FCellXf,
            // still fits in 16 bits.
            if (FXfFormats.size() < 65535)
                FXfFormats.append(U16(data, 2));
            break;
        case kBoundSheet:
            // The sheet's BOF offset is at 0 and its name at 6. The first match wins, and an empty
            // name never matches, so then no sheet pass runs.
            if (sheetOffset < 0 && !sheet.isEmpty() && RecordString(data, 6, 1, biff8) == sheet)
                sheetOffset = U32(data, 0);
            break;
        default:
            break;
        }
    }
    // Without a found sheet, only the globals are kept and FExtentKnown stays false.
    if (sheetOffset < 0 || !records.Seek(static_cast<quint32>(sheetOffset)) ||
        !records.Next(id, data) || id != kBof)
        return;
    // The sheet: the style of every number cell whose format is not General.
    const auto note = [this](quint32 row, quint32 col, quint16 xf) {
        // Cells with style format 0 (General) are not stored. The rows grow only as far as a noted
        // cell, and xf + 1 is stored so that 0 means nothing recorded.
        if (row >= kMaxRows || col >= kMaxCols || xf >= FXfFormats.size() || FXfFormats[xf] == 0)
            return;
        if (FCellXf.size() <= qsizetype(row))
            FCellXf.resize(row + 1);
        QVector<quint16>& cells = FCellXf[row];
        if (cells.size() <= qsizetype(col))
            cells.resize(col + 1);
        cells[col] = static_cast<quint16>(xf + 1);
    };
    // Every cell holding a value widens the extent; blank cells carry a style only.
    const auto reach = [this](quint32 row, quint32 lastCol) {
        FCellRows = std::max(FCellRows, row + 1);
        FCellCols = std::max(FCellCols, lastCol + 1);
    };
    // If the stream ends before the sheet's EOF, FExtentKnown stays false and callers must not
    // trust CellRows or CellCols.
    while (records.Next(id, data)) {
        switch (id) {
        case kEof:
            FExtentKnown = true;
            return;
        case kDimension:
            // BIFF8 states rows in 32 bits, BIFF5 in 16: first row, last row + 1, first
            // column, last column + 1.
            if (biff8 && data.size() >= 12) {
                FStatedRows = U32(data, 4);
                FStatedCols = U16(data, 10);
            } else if (!biff8 && data.size() >= 8) {
                FStatedRows = U16(data, 2);
                FStatedCols = U16(data, 6);
            }
            break;
        case kNumber:
        case kRk:
        case kFormula:
            // NUMBER, RK and FORMULA all start with row, column and XF index at 0, 2 and 4.
            if (data.size() >= 6)
                note(U16(data, 0), U16(data, 2), U16(data, 4));
            if (data.size() >= 4)
                reach(U16(data, 0), U16(data, 2));
            break;
        case kLabel:
        case kLabelSst:
        case kBoolErr:
        case kRString:
            if (data.size() >= 4)
                reach(U16(data, 0), U16(data, 2));
            break;
        case kMulRk: {
            const quint32 row = U16(data, 0);
            const quint32 first = U16(data, 2);
            qsizetype col = first;
            // MULRK holds 6-byte entries (XF and RK value) and then a 2-byte last-column field.
            // With 18 bytes, entries sit at 4 and 10, giving two cells, and the extent reaches
            // column first + 1.
            for (qsizetype at = 4; at + 6 <= data.size() - 2; at += 6, ++col)
                note(row, static_cast<quint32>(col), U16(data, at));
            if (col > qsizetype(first))
                reach(row, static_cast<quint32>(col - 1));
            break;
        }
        case kBof: {
            // An embedded chart: its records, up to its own end, are no cells of the sheet.
            int depth = 1;
            // Nested BOF/EOF pairs are counted so that an inner chart's EOF does not end the
            // sheet.
            while (depth > 0 && records.Next(id, data))
                depth += id == kBof ? 1 : id == kEof ? -1 : 0;
            // The stream ended inside the chart, so the extent stays unknown.
            if (depth > 0)
                return;
            break;
        }
        default:
            break;
        }
    }
}

QString XlsNumberFormats::FormatCode(quint32 row, quint32 col) const {
    // Cells outside the recorded rows or columns have no known format.
    if (row >= quint32(FCellXf.size()) || col >= quint32(FCellXf[row].size()))
        return {};
    const quint16 xf = FCellXf[row][col];
    if (xf == 0)
        return {};
    // Stored values are XF index + 1; note only stores indexes already checked against FXfFormats.
    const int format = FXfFormats[xf - 1];
    const QString code = FCustomFormats.contains(format) ? FCustomFormats.value(format)
                                                         : BuiltinNumberFormat(format);
    // A code spelled "General" in any case is returned empty, so callers treat it like an unknown
    // format.
    return code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0 ? QString() : code;
}

QString XlsNumberFormats::Format(double value, quint32 row, quint32 col) const {
    const QString code = FormatCode(row, col);
    // FDate1904 matters only to date codes, which turn the serial into a date.
    return code.isEmpty() ? FormatGeneral(value) : FormatNumber(value, code, FDate1904);
}

} // namespace strellis::data
