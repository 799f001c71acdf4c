#include "data/sources/xls_reader.h"

#include "data/progress.h"
#include "data/sources/data_source.h"
#include "data/sources/number_format.h"
#include "data/sources/xls_formats.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <freexl.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STRELLIS_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(STRELLIS_ASAN)
#define STRELLIS_ASAN 1
#endif
#ifdef STRELLIS_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

// FreeXL reads past its buffers on some damaged workbooks, so it runs in a child process that
// sends the cells over a pipe: a fault there ends the child, never the program.

namespace strellis::data {

namespace {

// What the child sends: a status byte, the sheet names, then (when a sheet was asked for) its
// size and every cell in row order as a kind byte with its value.
enum : unsigned char {
    kOpened = 'O',
    kOpenFailed = 'F',
    kSheet = 'S',
    kNoSheet = 'N',
    kEnd = 'E',
    kCellFailed = 'X',
    kCellEmpty = 0,
    kCellInt,
    kCellDouble,
    kCellText,
    kCellDate,
    kCellDateTime,
    kCellTime,
};

// The most an Excel 97-2003 sheet holds. FreeXL keeps room for every cell a sheet states
// (16 bytes each), so a sheet stating more is refused before it is opened: a few kilobytes
// could otherwise ask for gigabytes.
constexpr quint32 kMaxSheetRows = 65536;
constexpr quint32 kMaxSheetCols = 256;

// Longest text the child may send for one name or cell (a cell holds at most 32767
// characters).
constexpr quint32 kMaxText = 1u << 20;

class PipeWriter {
public:
    explicit PipeWriter(int fd) : FFd(fd) { FBuffer.reserve(kSize); }
    void Bytes(const void* data, size_t size) {
        FBuffer.append(static_cast<const char*>(data), size);
        if (FBuffer.size() >= kSize)
            Flush();
    }
    void Byte(unsigned char value) { Bytes(&value, 1); }
    void U32(quint32 value) { Bytes(&value, sizeof value); }
    void Text(const char* text) {
        const size_t length = text ? std::min<size_t>(std::strlen(text), kMaxText) : 0;
        U32(static_cast<quint32>(length));
        Bytes(text, length);
    }
    void Flush() {
        const char* data = FBuffer.data();
        size_t left = FBuffer.size();
        while (left > 0) {
            const ssize_t written = ::write(FFd, data, left);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                _exit(2); // the reader has gone
            data += written;
            left -= static_cast<size_t>(written);
        }
        FBuffer.clear();
    }

private:
    static constexpr size_t kSize = 1 << 16;
    int FFd;
    std::string FBuffer;
};

// The child's whole work: open, list the sheets, send the asked-for sheet, exit.
// Only the first `maxRows` x `maxCols` cells are sent: those past the last value are empty.
[[noreturn]] void RunChild(int fd, const char* file, const char* sheet, quint32 maxRows,
                           quint32 maxCols) {
    // Faults here end this process quietly; the crash handlers of the host stay out of it.
    for (int signal : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL, SIGPIPE})
        std::signal(signal, SIG_DFL);
#ifdef STRELLIS_ASAN
    __sanitizer_set_death_callback(nullptr);
#endif
    // The parent reports what went wrong; fault reports of the child would only confuse.
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (quiet >= 0)
        ::dup2(quiet, STDERR_FILENO);
    PipeWriter out(fd);
    const void* handle = nullptr;
    const int rc = freexl_open(file, &handle);
    if (rc != FREEXL_OK || !handle) {
        out.Byte(kOpenFailed);
        out.U32(static_cast<quint32>(rc));
        out.Flush();
        _exit(0);
    }
    out.Byte(kOpened);
    unsigned int count = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        count = 0;
    count = std::min(count, 65535u);
    out.U32(count);
    int index = -1;
    for (unsigned int i = 0; i < count; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name) != FREEXL_OK) {
            out.Flush();
            _exit(1);
        }
        out.Text(name);
        if (sheet && index < 0 && std::strcmp(name ? name : "", sheet) == 0)
            index = static_cast<int>(i);
    }
    if (sheet) {
        unsigned int rows = 0;
        unsigned short cols = 0;
        if (index < 0) {
            out.Byte(kNoSheet);
        } else if (freexl_select_active_worksheet(handle, static_cast<unsigned short>(index)) !=
                       FREEXL_OK ||
                   freexl_worksheet_dimensions(handle, &rows, &cols) != FREEXL_OK) {
            out.Byte(kCellFailed);
        } else {
            rows = std::min(rows, maxRows);
            cols = static_cast<unsigned short>(std::min<quint32>(cols, maxCols));
            out.Byte(kSheet);
            out.U32(rows);
            out.U32(cols);
            for (unsigned int r = 0; r < rows; ++r) {
                for (unsigned short c = 0; c < cols; ++c) {
                    FreeXL_CellValue cell;
                    if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK) {
                        out.Byte(kCellFailed);
                        out.Flush();
                        _exit(0);
                    }
                    switch (cell.type) {
                    case FREEXL_CELL_INT: {
                        const qint32 value = cell.value.int_value;
                        out.Byte(kCellInt);
                        out.Bytes(&value, sizeof value);
                        break;
                    }
                    case FREEXL_CELL_DOUBLE: {
                        const double value = cell.value.double_value;
                        out.Byte(kCellDouble);
                        out.Bytes(&value, sizeof value);
                        break;
                    }
                    case FREEXL_CELL_TEXT:
                    case FREEXL_CELL_SST_TEXT:
                        out.Byte(kCellText);
                        out.Text(cell.value.text_value);
                        break;
                    case FREEXL_CELL_DATE:
                        out.Byte(kCellDate);
                        out.Text(cell.value.text_value);
                        break;
                    case FREEXL_CELL_DATETIME:
                        out.Byte(kCellDateTime);
                        out.Text(cell.value.text_value);
                        break;
                    case FREEXL_CELL_TIME:
                        out.Byte(kCellTime);
                        out.Text(cell.value.text_value);
                        break;
                    default:
                        out.Byte(kCellEmpty);
                        break;
                    }
                }
            }
            out.Byte(kEnd);
        }
    }
    out.Flush();
    freexl_close(handle);
    _exit(0);
}

// The parent's side: the child process, its pipe, reading and the final wait.
class XlsProcess {
public:
    XlsProcess(const QString& path, const QString* sheet, quint32 maxRows = kMaxSheetRows,
               quint32 maxCols = kMaxSheetCols)
        : FSource(QFileInfo(path).fileName()) {
        const QByteArray file = QFile::encodeName(path);
        const QByteArray name = sheet ? sheet->toUtf8() : QByteArray();
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            throw Crashed();
        FPid = ::fork();
        if (FPid < 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            throw Crashed();
        }
        if (FPid == 0) {
            ::close(fds[0]);
            RunChild(fds[1], file.constData(), sheet ? name.constData() : nullptr, maxRows,
                     maxCols);
        }
        ::close(fds[1]);
        FFd = fds[0];
    }
    ~XlsProcess() {
        if (FFd >= 0)
            ::close(FFd);
        if (FPid > 0) {
            ::kill(FPid, SIGKILL);
            Wait();
        }
    }
    XlsProcess(const XlsProcess&) = delete;
    XlsProcess& operator=(const XlsProcess&) = delete;

    // The child's status first: a workbook FreeXL refuses is reported with its error code.
    void ExpectOpened() {
        const unsigned char status = Byte();
        if (status == kOpenFailed) {
            quint32 rc = 0;
            Read(&rc, sizeof rc);
            throw DataSourceError(
                QStringLiteral("%1 is not a readable Excel 97-2003 workbook (damaged, truncated "
                               "or protected; error %2).")
                    .arg(FSource)
                    .arg(static_cast<qint32>(rc)));
        }
        if (status != kOpened)
            throw Crashed();
    }
    QStringList Names() {
        quint32 count = 0;
        Read(&count, sizeof count);
        QStringList names;
        for (quint32 i = 0; i < count; ++i)
            names.append(QString::fromUtf8(Text()));
        return names;
    }
    unsigned char Byte() {
        unsigned char value = 0;
        Read(&value, 1);
        return value;
    }
    quint32 U32() {
        quint32 value = 0;
        Read(&value, sizeof value);
        return value;
    }
    QByteArray Text() {
        const quint32 length = U32();
        if (length > kMaxText)
            throw Crashed();
        QByteArray text(static_cast<qsizetype>(length), Qt::Uninitialized);
        Read(text.data(), length);
        return text;
    }
    void Read(void* target, size_t size) {
        char* out = static_cast<char*>(target);
        while (size > 0) {
            if (FPos == FEnd) {
                // While the child is quiet (a big workbook opening, or a reader that hangs),
                // the listener still hears from us and can stop the read.
                pollfd ready{FFd, POLLIN, 0};
                const int polled = ::poll(&ready, 1, 200);
                if (polled == 0 || (polled < 0 && errno == EINTR)) {
                    ReportProgress(FDone, FTotal);
                    continue;
                }
                const ssize_t got = ::read(FFd, FBuffer, sizeof FBuffer);
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0)
                    throw Crashed(); // the child stopped before it had sent everything
                FPos = 0;
                FEnd = static_cast<size_t>(got);
            }
            const size_t part = std::min(size, FEnd - FPos);
            std::memcpy(out, FBuffer + FPos, part);
            FPos += part;
            out += part;
            size -= part;
        }
    }
    DataSourceError Crashed() const {
        return DataSourceError(
            QStringLiteral("The workbook %1 cannot be read (damaged?).").arg(FSource));
    }
    DataSourceError Damaged() const {
        return DataSourceError(
            QStringLiteral("%1 is not a readable Excel 97-2003 workbook (damaged or truncated).")
                .arg(FSource));
    }
    const QString& Source() const { return FSource; }
    // Reports how far the read is; the same figures are repeated while the child is quiet.
    void Progress(qint64 done, qint64 total) {
        FDone = done;
        FTotal = total;
        ReportProgress(done, total);
    }

private:
    void Wait() {
        int status = 0;
        while (::waitpid(FPid, &status, 0) < 0 && errno == EINTR) {
        }
        FPid = -1;
    }

    QString FSource;
    pid_t FPid = -1;
    int FFd = -1;
    char FBuffer[1 << 16];
    size_t FPos = 0;
    size_t FEnd = 0;
    qint64 FDone = 0, FTotal = 0;
};

// Days since 1899-12-30 (the serial numbers of workbooks) of the text FreeXL gives a date,
// time or date-time cell; NaN when the text is not of its form.
double SerialOfDateText(unsigned char kind, const QByteArray& text) {
    const QString value = QString::fromLatin1(text);
    double serial = 0;
    QString timePart;
    if (kind == kCellTime) {
        timePart = value;
    } else {
        const QDate date = QDate::fromString(value.left(10), Qt::ISODate);
        if (!date.isValid())
            return std::nan("");
        serial = static_cast<double>(QDate(1899, 12, 30).daysTo(date));
        if (kind == kCellDateTime)
            timePart = value.mid(11);
    }
    if (!timePart.isEmpty()) {
        const QTime time = QTime::fromString(timePart, QStringLiteral("HH:mm:ss"));
        if (!time.isValid())
            return std::nan("");
        serial += time.msecsSinceStartOfDay() / 86400000.0;
    }
    return serial;
}

} // namespace

QStringList XlsSheetNames(const QString& path) {
    XlsProcess xls(path, nullptr);
    xls.ExpectOpened();
    return xls.Names();
}

void ReadXlsSheet(const QString& path, const QString& sheet, TableBuilder& builder) {
    const XlsNumberFormats formats(path, sheet);
    if (formats.StatedRows() > kMaxSheetRows || formats.StatedCols() > kMaxSheetCols)
        throw DataSourceError(
            QStringLiteral("The sheet '%1' of %2 states a size of %3 rows by %4 columns, more "
                           "than an Excel 97-2003 sheet can hold (%5 by %6), so it is not read: "
                           "the file is damaged. Open it in a spreadsheet program and save it "
                           "again.")
                .arg(sheet, QFileInfo(path).fileName())
                .arg(formats.StatedRows())
                .arg(formats.StatedCols())
                .arg(kMaxSheetRows)
                .arg(kMaxSheetCols));
    // Rows and columns past the last value cost nothing: only the cells up to it are read.
    const bool known = formats.CellExtentKnown();
    XlsProcess xls(path, &sheet, known ? formats.CellRows() : kMaxSheetRows,
                   known ? formats.CellCols() : kMaxSheetCols);
    xls.ExpectOpened();
    const QStringList names = xls.Names();
    if (names.isEmpty())
        throw DataSourceError(QStringLiteral("%1 holds no sheets.").arg(xls.Source()));
    const unsigned char found = xls.Byte();
    if (found == kNoSheet || !names.contains(sheet))
        throw DataSourceError(
            QStringLiteral("The workbook %1 has no sheet named '%2'.").arg(xls.Source(), sheet),
            names);
    if (found != kSheet)
        throw xls.Damaged();
    const quint32 rows = xls.U32();
    const quint32 cols = xls.U32();
    int pendingEmpty = 0;
    QStringList record;
    for (quint32 r = 0; r < rows; ++r) {
        if (r % 1024 == 1023)
            xls.Progress(r, rows); // a stop ends the child with the reader
        record.clear();
        for (quint32 c = 0; c < cols; ++c) {
            const unsigned char kind = xls.Byte();
            QString text;
            switch (kind) {
            case kCellEmpty:
                break;
            case kCellInt: {
                qint32 value = 0;
                xls.Read(&value, sizeof value);
                text = formats.Format(value, r, c);
                break;
            }
            case kCellDouble: {
                double value = 0;
                xls.Read(&value, sizeof value);
                text = formats.Format(value, r, c);
                break;
            }
            case kCellText:
                text = QString::fromUtf8(xls.Text());
                break;
            case kCellDate:
            case kCellDateTime:
            case kCellTime: {
                // FreeXL gives dates as ISO text; they show in their cell's format when known
                const QByteArray value = xls.Text();
                const double serial = SerialOfDateText(kind, value);
                const QString code = formats.FormatCode(r, c);
                text = std::isnan(serial) || !IsDateFormat(code) ? QString::fromUtf8(value)
                                                                 : FormatNumber(serial, code);
                break;
            }
            case kCellFailed:
                throw xls.Damaged();
            default:
                throw xls.Crashed();
            }
            record.append(text);
        }
        while (!record.isEmpty() && record.last().isEmpty())
            record.removeLast();
        if (record.isEmpty()) {
            ++pendingEmpty; // kept only when a row with cells follows
            continue;
        }
        builder.AddEmptyRecords(pendingEmpty);
        pendingEmpty = 0;
        builder.AddRecord(record);
    }
    if (xls.Byte() != kEnd)
        throw xls.Crashed();
}

} // namespace strellis::data
