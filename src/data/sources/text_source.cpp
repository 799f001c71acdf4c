/*
 * Reads a delimited text stream into a data table. LoadDelimitedStream picks an encoding from a
 * byte-order mark. ReadPass then reads the device in chunks of 65536 bytes: ChunkDecoder turns
 * them into text, the text is held until its first two lines are known so DetectDelimiter can
 * choose the delimiter, and RecordSplitter splits it into records for a TableBuilder. When
 * decoding fails, the device is read again from the start as Windows-1252, so sequential input is
 * first copied into a buffer.
 */
#include "data/sources/text_source.h"

#include "data/delimited_text.h"
#include "data/progress.h"
#include "data/sources/data_source.h"
#include "data/sources/table_builder.h"
#include "graphics/code_page.h"

#include <QBuffer>
#include <QStringDecoder>

#include <memory>

namespace strellis::data {

namespace {

constexpr qint64 kChunk = 1 << 16;

enum class Encoding { Utf8, Utf16, Windows1252 };

// Chunked decoding; a multi-byte sequence split between chunks is carried over.
class ChunkDecoder {
public:
    explicit ChunkDecoder(Encoding encoding) : FEncoding(encoding) {
        if (encoding == Encoding::Utf8)
            FDecoder = QStringDecoder(QStringDecoder::Utf8);
        else if (encoding == Encoding::Utf16)
            FDecoder = QStringDecoder(QStringDecoder::Utf16); // reads and drops the mark
    }
    QString Decode(const QByteArray& bytes) {
        if (FEncoding == Encoding::Windows1252)
            return DecodeCodePage(bytes, "WINDOWS-1252");
        // The decoder carries the incomplete sequence at the end of the previous chunk into these
        // bytes.
        return FDecoder.decode(bytes);
    }
    bool HasError() const { return FEncoding != Encoding::Windows1252 && FDecoder.hasError(); }

private:
    Encoding FEncoding;
    QStringDecoder FDecoder;
};

// Splits decoded text into records as it arrives; quoted fields may span chunks and lines.
class RecordSplitter {
public:
    RecordSplitter(QChar delimiter, TableBuilder& builder)
        : FDelimiter(delimiter), FBuilder(builder) {}

    // Raises NotText at the first control character other than TAB, CR, LF and FF.
    struct NotText {};

    void Feed(const QString& text) {
        for (const QChar c : text) {
            // Any other character below space raises NotText and ends the read, whatever has been
            // split so far.
            if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') &&
                c != QLatin1Char('\r') && c != QLatin1Char('\f'))
                throw NotText{};
            // A CR has already ended a record, so an LF right after it is dropped, even across
            // chunks, and CR LF counts once.
            if (FSkipLf) {
                FSkipLf = false;
                if (c == QLatin1Char('\n'))
                    continue;
            }
            if (FQuoted) {
                // Inside quotes, a quote waits for the next character. A second quote gives one
                // literal quote; anything else closes the quoted part and is read as plain text.
                // For example, "a""b",c gives a"b and c.
                if (FQuotePending) {
                    FQuotePending = false;
                    if (c == QLatin1Char('"')) {
                        FField += c;
                        continue;
                    }
                    FQuoted = false; // the quote closed the quoted part; c is read below
                } else if (c == QLatin1Char('"')) {
                    FQuotePending = true;
                    continue;
                } else {
                    FField += c;
                    continue;
                }
            }
            // A quote opens a quoted part only as the first character of a field; elsewhere it is
            // kept, so a"b stays a"b.
            if (c == QLatin1Char('"') && !FFieldStarted) {
                FQuoted = true;
                FFieldStarted = true;
            } else if (c == FDelimiter && !FDelimiter.isNull()) {
                EndField();
            } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                FSkipLf = c == QLatin1Char('\r');
                EndField();
                EndRecord();
            } else {
                FField += c;
                FFieldStarted = true;
            }
        }
    }

    void Finish() {
        // A last line without a line break is still a record; a file ending in a break leaves
        // nothing pending.
        if (FFieldStarted || !FField.isEmpty() || !FRecord.isEmpty()) {
            EndField();
            EndRecord();
        }
        // Blank lines at the end of the file are not records.
    }

private:
    void EndField() {
        FRecord.append(FField);
        FField.clear();
        FFieldStarted = false;
        FQuoted = false;
        FQuotePending = false;
    }
    void EndRecord() {
        // A blank line arrives as one empty field. Blank lines are only counted, and become empty
        // records only when a non-blank record follows, so two blank lines between records give
        // two empty rows.
        if (FRecord.size() == 1 && FRecord.first().isEmpty()) {
            ++FBlankLines; // kept only when a record follows
        } else {
            FBuilder.AddEmptyRecords(FBlankLines);
            FBlankLines = 0;
            FBuilder.AddRecord(std::move(FRecord));
        }
        FRecord = QStringList();
    }

    QChar FDelimiter;
    TableBuilder& FBuilder;
    QStringList FRecord;
    QString FField;
    bool FQuoted = false;
    bool FQuotePending = false;
    bool FFieldStarted = false;
    bool FSkipLf = false;
    int FBlankLines = 0;
};

// The first two lines of `text` (the second null when there is none).
bool FirstTwoLines(const QString& text, bool atEnd, QString& first, QString& second) {
    qsizetype breaks[2] = {-1, -1};
    int found = 0;
    for (qsizetype i = 0; i < text.size() && found < 2; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            breaks[found++] = i;
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        }
    }
    // Without two breaks, more text is needed unless input has ended. CR LF counts as one break,
    // so a,b\r\nc,d\n gives a,b and c,d.
    if (found < 2 && !atEnd)
        return false;
    if (found == 0) {
        first = text;
        second = QString();
        return true;
    }
    first = text.left(breaks[0]);
    qsizetype start = breaks[0] + 1;
    if (text[breaks[0]] == QLatin1Char('\r') && start < text.size() &&
        text[start] == QLatin1Char('\n'))
        ++start;
    // With a single break, the second line runs to the end of the text and may be empty.
    second = found == 2 ? text.mid(start, breaks[1] - start) : text.mid(start);
    return true;
}

// One pass over the device with one encoding; false when UTF-8 turns out invalid.
bool ReadPass(QIODevice& device, Encoding encoding, qint64 skip, const QStringList* headers,
              TDataTable& table, const QString& source, HeadRows* rows) {
    // The skip passes a UTF-8 mark. seek needs random access, which the buffer in
    // LoadDelimitedStream provides for sequential input.
    if (!device.seek(skip))
        throw DataSourceError(
            QStringLiteral("Cannot read %1: %2").arg(source, device.errorString()));
    ChunkDecoder decoder(encoding);
    // Each pass gets a fresh builder, and the table is written only by Finish, so a failed pass
    // leaves the table as it was.
    std::unique_ptr<TableBuilder> builder =
        headers ? std::make_unique<TableBuilder>(*headers) : std::make_unique<TableBuilder>();
    builder->SetSource(source);
    if (rows)
        builder->KeepRows(rows->Keep);
    std::unique_ptr<RecordSplitter> splitter;
    QString head; // text read before the delimiter is known
    bool anyText = false;
    for (;;) {
        const QByteArray bytes = device.read(kChunk);
        const bool atEnd = bytes.isEmpty();
        // At the end an empty array is decoded, so this last round still sets up the splitter from
        // a short head.
        const QString text = atEnd ? decoder.Decode(QByteArray()) : decoder.Decode(bytes);
        // Checked after every chunk, so a decoding error abandons the pass at once.
        if (decoder.HasError())
            return false;
        anyText = anyText || !text.isEmpty();
        if (splitter) {
            splitter->Feed(text);
        } else {
            head += text;
            QString first, second;
            // Text gathers in head until two lines are complete or input ends. Then the delimiter
            // is chosen from those lines and the whole head is fed from its start.
            if (FirstTwoLines(head, atEnd, first, second)) {
                splitter =
                    std::make_unique<RecordSplitter>(DetectDelimiter(first, second), *builder);
                splitter->Feed(head);
                head.clear();
            }
        }
        if (atEnd)
            break;
        ReportProgress(device.pos(), device.size());
    }
    // No decoded text at all, such as a file holding only a byte-order mark, is an error rather
    // than an empty table.
    if (!anyText)
        throw DataSourceError(QStringLiteral("File is empty"));
    // The splitter exists here: at the end, FirstTwoLines accepts any head, even an empty one.
    splitter->Finish();
    if (rows)
        rows->Total = builder->DataRows();
    builder->Finish(table);
    return true;
}

} // namespace

void LoadDelimitedStream(QIODevice& device, const QString& source, TDataTable& table,
                         bool keepHeaders, HeadRows* head) {
    // Standard input cannot be read twice: keep its bytes for a second pass.
    QBuffer buffer;
    QIODevice* input = &device;
    if (device.isSequential()) {
        buffer.setData(device.readAll());
        buffer.open(QIODevice::ReadOnly);
        input = &buffer;
    }
    const QByteArray start = input->peek(3);
    Encoding encoding = Encoding::Utf8;
    qint64 skip = 0;
    // A UTF-8 mark is passed by seeking past it; a UTF-16 mark in either byte order is left for
    // the decoder.
    if (start.startsWith("\xEF\xBB\xBF")) {
        skip = 3;
    } else if (start.startsWith("\xFF\xFE") || start.startsWith("\xFE\xFF")) {
        encoding = Encoding::Utf16; // the decoder reads the mark and drops it
    }
    QStringList headers;
    // With keepHeaders, the list table.GetDataColumns returns becomes the header row, and every
    // record is read as data.
    if (keepHeaders)
        headers = table.GetDataColumns();
    const QStringList* kept = keepHeaders ? &headers : nullptr;
    try {
        // ReadPass returns false only after a decoding error. The Windows-1252 pass reports no
        // decoding error, so its result is not checked.
        if (ReadPass(*input, encoding, skip, kept, table, source, head))
            return;
        // Not UTF-8 after all: read again as Windows-1252.
        ReadPass(*input, Encoding::Windows1252, 0, kept, table, source, head);
    } catch (const RecordSplitter::NotText&) {
        // NotText from either pass becomes a DataSourceError naming the source.
        throw DataSourceError(
            QStringLiteral("The data file %1 is not a text file (such as CSV); it cannot be read.")
                .arg(source));
    }
}

} // namespace strellis::data
