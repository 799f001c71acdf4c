/*
 * Builds a minimal .xlsx package from parts given as text. The workbook part lists each sheet with
 * a sheetId and relationship id both numbered from 1, and the workbook relationships point each id
 * at worksheets/sheetN.xml; shared strings and styles are added, with their own relationships,
 * only when given, and a content-types part with no entries completes the set. All parts are
 * gathered first and then written in one libzip archive that replaces any file at the path; every
 * libzip failure throws std::runtime_error. WorksheetXml wraps bare row elements into a worksheet
 * part for it.
 */
#pragma once
// Writes small Office Open XML workbooks with libzip for the reader tests and the benchmark:
// the parts are given as text, so a test states exactly what the file holds.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <zip.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace strellis::testing {

struct XlsxSheetPart {
    QString name;   // sheet name shown in the workbook
    QByteArray xml; // the <worksheet> part
};

// An empty argument gives an empty sheetData, which is a sheet without any cells.
inline QByteArray WorksheetXml(const QByteArray& sheetData) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<sheetData>" +
           sheetData + "</sheetData></worksheet>";
}

// Writes the workbook; sharedStrings / styles are the <sst> / <styleSheet> parts (empty: none).
inline void WriteXlsx(const QString& path, const QList<XlsxSheetPart>& sheets,
                      const QByteArray& sharedStrings = {}, const QByteArray& styles = {}) {
    std::vector<std::pair<std::string, QByteArray>> parts;
    QByteArray book =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheets>";
    QByteArray rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (int i = 0; i < sheets.size(); ++i) {
        // The first sheet is sheetId 1, relationship rId1 and xl/worksheets/sheet1.xml; the second
        // is 2, rId2 and sheet2.xml.
        const QByteArray n = QByteArray::number(i + 1);
        // The name is HTML-escaped so that an ampersand, a less-than sign or a quote in it keeps
        // the attribute valid XML.
        book += "<sheet name=\"" + sheets[i].name.toHtmlEscaped().toUtf8() + "\" sheetId=\"" + n +
                "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n +
                "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                "worksheet\" Target=\"worksheets/sheet" +
                n + ".xml\"/>";
        parts.emplace_back("xl/worksheets/sheet" + n.toStdString() + ".xml", sheets[i].xml);
    }
    book += "</sheets></workbook>";
    if (!sharedStrings.isEmpty()) {
        // The fixed ids rIdS and rIdT cannot collide with the numbered ids given to the sheets.
        rels += "<Relationship Id=\"rIdS\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                "2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>";
        parts.emplace_back("xl/sharedStrings.xml", sharedStrings);
    }
    if (!styles.isEmpty()) {
        rels += "<Relationship Id=\"rIdT\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                "2006/relationships/styles\" Target=\"styles.xml\"/>";
        parts.emplace_back("xl/styles.xml", styles);
    }
    rels += "</Relationships>";
    parts.emplace_back("xl/workbook.xml", book);
    parts.emplace_back("xl/_rels/workbook.xml.rels", rels);
    parts.emplace_back("[Content_Types].xml",
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Types "
                       "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");

    int error = 0;
    // ZIP_TRUNCATE empties an archive already at the path, so a workbook can be rewritten in place
    // between two reads.
    zip_t* archive = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("cannot create " + path.toStdString());
    for (const auto& [name, data] : parts) {
        // libzip reads the buffers when the archive is closed; `parts` outlives that.
        zip_source_t* source =
            zip_source_buffer(archive, data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
        if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            // A failed add frees the source and discards the archive without writing it before
            // throwing.
            zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("cannot add " + name);
        }
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        throw std::runtime_error("cannot write " + path.toStdString());
    }
}

} // namespace strellis::testing
