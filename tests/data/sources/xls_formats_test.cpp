// Cell formats of .xls workbooks, from a BIFF8 workbook stream written here into a compound file
// by libgsf.
#include "data/sources/data_source.h"
#include "data/sources/xls_formats.h"

#include <QFile>
#include <QTemporaryDir>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>
#include <gtest/gtest.h>

#include <cstring>

using namespace strellis::data;

namespace {

// Values are written little-endian, low byte first; U32 is two U16 halves, the low half first.
QByteArray U16(int value) {
    return QByteArray(1, char(value & 0xFF)) + char((value >> 8) & 0xFF);
}
QByteArray U32(quint32 value) {
    return U16(int(value & 0xFFFF)) + U16(int(value >> 16));
}
// Copies the double's eight bytes in the host's own byte order.
QByteArray Double(double value) {
    QByteArray bytes(8, '\0');
    std::memcpy(bytes.data(), &value, 8);
    return bytes;
}
// A record is its id, the payload length, and the payload.
QByteArray Record(int id, const QByteArray& payload) {
    return U16(id) + U16(int(payload.size())) + payload;
}
QByteArray Bof(int type) {
    return Record(0x0809, U16(0x0600) + U16(type) + QByteArray(12, '\0'));
}
QByteArray Xf(int format) {
    return Record(0x00E0, U16(0) + U16(format) + QByteArray(16, '\0'));
}
// A cell record starts with row, column and the index of its XF style, followed by the value
// bytes.
QByteArray Cell(int id, int row, int col, int xf, const QByteArray& value) {
    return Record(id, U16(row) + U16(col) + U16(xf) + value);
}
// The sheet entry holds the stream offset of that sheet's first record, then a flags word, the
// name length, a zero flag byte for 8-bit characters, and the name.
QByteArray BoundSheet(quint32 offset, const QByteArray& name) {
    return Record(0x0085, U32(offset) + U16(0) + char(name.size()) + char(0) + name);
}

// Globals with two custom formats (one in 16-bit characters), five cell styles and the 1904
// date system; sheets "Other" and "Prices".
QByteArray Workbook() {
    // XF styles take indexes in order: 0 General, 1 format 164 "0.00", 2 format 165 "yyyy-mm-dd",
    // 3 built-in format 14, 4 General.
    const auto globals = [](quint32 other, quint32 prices) {
        QByteArray wide;
        for (char c : QByteArray("yyyy-mm-dd"))
            wide += U16(c);
        return Bof(0x0005) + Record(0x0022, U16(1)) +
               Record(0x041E, U16(164) + U16(4) + char(0) + "0.00") +
               Record(0x041E, U16(165) + U16(10) + char(1) + wide) + Xf(0) + Xf(164) + Xf(165) +
               Xf(14) + Xf(0) + BoundSheet(other, "Other") + BoundSheet(prices, "Prices") +
               Record(0x000A, {});
    };
    // The offsets are fixed-size fields, so a first build with zeros has the same length and tells
    // where the first sheet begins.
    const quint32 start = quint32(globals(0, 0).size());
    // In "Other", cell (2,2) uses style 2 and so gets the date format, while (2,0) has no cell,
    // which the later checks rely on.
    const QByteArray other = Bof(0x0010) + Cell(0x0203, 0, 0, 1, Double(1)) +
                             Cell(0x0203, 2, 2, 2, Double(1)) + Record(0x000A, {});
    const QByteArray prices =
        Bof(0x0010) + Cell(0x0203, 0, 0, 1, Double(1.5)) + Cell(0x027E, 1, 0, 2, U32(2)) +
        Record(0x00BD,
               U16(2) + U16(0) + U16(4) + U32(0) + U16(3) + U32(0) + U16(1) + U32(0) + U16(2)) +
        Cell(0x0006, 3, 1, 1, Double(2) + QByteArray(6, '\0')) + Record(0x000A, {});
    // "Other" starts right after the globals, and "Prices" starts other.size() bytes later.
    return globals(start, start + quint32(other.size())) + other + prices;
}

void WriteCompoundFile(const QString& path, const QByteArray& stream) {
    // libgsf is initialised before any of its objects are made; each test writes its own file.
    gsf_init();
    GError* error = nullptr;
    GsfOutput* file = gsf_output_stdio_new(QFile::encodeName(path).constData(), &error);
    ASSERT_NE(file, nullptr);
    GsfOutfile* ole = gsf_outfile_msole_new(file);
    GsfOutput* child = gsf_outfile_new_child(ole, "Workbook", FALSE);
    // The whole stream becomes the compound file's "Workbook" child.
    gsf_output_write(child, size_t(stream.size()),
                     reinterpret_cast<const guint8*>(stream.constData()));
    gsf_output_close(child);
    g_object_unref(child);
    gsf_output_close(GSF_OUTPUT(ole));
    g_object_unref(ole);
    g_object_unref(file); // closed with the compound file
}

TEST(XlsFormats, EachCellsFormatFromItsStyle) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("formats.xls"));
    WriteCompoundFile(path, Workbook());

    // The sheet is chosen by name; Format uses the value given to it together with the format
    // found for the cell.
    const XlsNumberFormats prices(path, QStringLiteral("Prices"));
    EXPECT_TRUE(prices.Date1904());
    const struct {
        quint32 row, col;
        double value;
        const char* code;
        const char* shown;
    } cells[] = {
        {0, 0, 1.5, "0.00", "1.50"},                // NUMBER, custom format
        {1, 0, 0, "yyyy-mm-dd", "1904-01-01"},      // RK, 16-bit format text, 1904 dates
        {2, 0, 4006381333931, "", "4006381333931"}, // MULRK: General, an EAN in full
        {2, 1, 2, "m/d/yyyy", "1/3/1904"},          // MULRK: built-in date format
        {2, 2, 12, "0.00", "12.00"},                // MULRK: last cell
        {3, 1, 2, "0.00", "2.00"},                  // FORMULA result
        {9, 9, 7, "", "7"},                         // no such cell: General
    };
    for (const auto& c : cells) {
        EXPECT_EQ(prices.FormatCode(c.row, c.col), QString::fromLatin1(c.code)) << c.row << c.col;
        EXPECT_EQ(prices.Format(c.value, c.row, c.col), QString::fromLatin1(c.shown))
            << c.row << c.col;
    }
    // Only the chosen sheet's cells count.
    const XlsNumberFormats other(path, QStringLiteral("Other"));
    EXPECT_EQ(other.FormatCode(2, 2), QStringLiteral("yyyy-mm-dd"));
    EXPECT_EQ(other.FormatCode(2, 0), QString());
    EXPECT_EQ(XlsNumberFormats(path, QStringLiteral("Nope")).FormatCode(0, 0), QString());
}

TEST(XlsFormats, CutStreamKeepsWhatWasReadAndOtherFilesAreRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cut.xls"));
    const QByteArray stream = Workbook();
    // The formula record (24 bytes) and the end record (4 bytes) make 28 bytes, so cutting 30 also
    // removes the last two bytes of MULRK.
    WriteCompoundFile(path, stream.left(stream.size() - 30)); // into the MULRK record
    const XlsNumberFormats cut(path, QStringLiteral("Prices"));
    // The RK cell read before the cut keeps its format, while the cells of the cut MULRK get none.
    EXPECT_EQ(cut.FormatCode(1, 0), QStringLiteral("yyyy-mm-dd"));
    EXPECT_EQ(cut.FormatCode(2, 2), QString());

    // A compound file whose Workbook stream has no valid records is refused, and so is a plain
    // text file below.
    WriteCompoundFile(path, QByteArray("no workbook records"));
    EXPECT_THROW(XlsNumberFormats(path, QStringLiteral("Prices")), DataSourceError);
    QFile text(path);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
    text.write("Name\tEAN\n");
    text.close();
    EXPECT_THROW(XlsNumberFormats(path, QStringLiteral("Prices")), DataSourceError);
}

} // namespace
