#pragma once
// Shared parts of the legacy label reader: the lines of a text block, value conversion, and
// the state one import carries from line to line.

#include "app/legacy/legacy_label.h"

#include <QFile>
#include <QString>
#include <QVector>

#include <cstdint>

namespace strellis {
class TDocument;
}

namespace strellis::app::legacy {

// Largest label description and embedded table read; far beyond any real label, small enough
// that a damaged length cannot exhaust memory.
inline constexpr qint64 kMaxDescriptionBytes = 64 * 1024 * 1024;
inline constexpr qint64 kMaxTableBytes = 128 * 1024 * 1024;
// Elements created from one file at most.
inline constexpr int kMaxElements = 1000;
// Largest coordinate or label side in points (200 inches).
inline constexpr int kMaxPoints = 14400;

struct TTextLine {
    int Number = 0; // 1-based line of the block
    QString Text;   // trimmed
};

// Text of a block: UTF-8 or UTF-16 by byte-order mark, else the code page.
QString DecodeBlock(const QByteArray& bytes, const QByteArray& codePage);
// Lines ended by CR LF, LF or CR, each trimmed; empty lines keep their number but are dropped.
QVector<TTextLine> SplitLines(const QString& text);

// One import in progress.
struct TImportState {
    TDocument& Document;
    data::TDataSetting Setting; // the import's own copy
    TLegacyImportReport& Report;
    QString FileName;
    bool DataEmbedGiven = false; // the header named the data source
    bool PageNumber = false;
    // Corners in points; carried from one object to the next within a file.
    int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    int PrinterDpi = 0; // looked up when first needed

    void Warn(const TTextLine& line, const QString& text);
    void Warn(const QString& text);
    void Error(const QString& text);
    int PrinterResolution();
};

// Conversions that stop the import at a value that is not one (LegacyImportError naming the
// line and the key).
int ToInteger(const TTextLine& line, const QString& key, const QString& value);
double ToDecimal(const TTextLine& line, const QString& key, const QString& value);
bool ToBoolean(const TTextLine& line, const QString& key, const QString& value);
// A colour name or number as 0x00BBGGRR; anything else is white.
std::uint32_t ToColour(const QString& value);

double PointsToMm(double points);

// A file the old label names (a picture, a linked table): as written when it exists, else the
// file of that name beside the label, as labels moved from another machine keep them.
QString FindReferencedFile(const QString& name, const QString& labelFile);

// Splits "KEY value" at the first blank; false when there is no blank.
bool SplitHeaderLine(const QString& text, QString& key, QString& value);
// Splits "Key=Value" at the first "="; false when there is none.
bool SplitPropertyLine(const QString& text, QString& key, QString& value);

void ReadHeader(TImportState& state, const QVector<TTextLine>& lines);
void ReadObjects(TImportState& state, const QVector<TTextLine>& lines);
// The table stored behind the description, which ends at `offset` of the open file.
void ReadEmbeddedTable(TImportState& state, data::TDataTable& grid, QFile& file, qint64 offset,
                       const QByteArray& codePage);
void ReadLinkedTable(TImportState& state, data::TDataTable& grid);

} // namespace strellis::app::legacy
