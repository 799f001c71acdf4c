/*
 * Turns a document's labels into ZPL. Each label is drawn into a white picture at the printer's
 * resolution and reduced to one bit per dot. The bits are deflated, base64-encoded into a ^GFA
 * field with a CRC, and wrapped in a ^XA…^XZ format carrying home offset, size, darkness, speed
 * and quantity. WriteZpl walks an OutputPlan, loading each record before its formats go to the
 * sink and reporting progress that can stop the job. WriteZplFile makes the sink a QSaveFile,
 * cancelled on any exception and committed once WriteZpl returns.
 */
#include "output/zpl_writer.h"

#include "barcode/dot_grid.h"
#include "files/complete_file.h"
#include "graphics/gp.h"
#include "layout/page_options.h"
#include "model/document.h"
#include "output/label_renderer.h"

#include <QPainter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <limits>
#include <zlib.h>

namespace strellis::output {

namespace {

// The largest quantity one format may ask for; more copies take further formats.
constexpr qint64 kMaxFormatQuantity = 99999999;

// Rounds to the nearest dot: 2 inches at 203 dpi is 406 dots.
int Dots(double inches, int dpi) {
    return static_cast<int>(std::lround(inches * dpi));
}

// 0.5 mm at 300 dpi is 0.0197 in × 300 = 5.9, so 6 dots.
int MmToDots(double mm, int dpi) {
    return Dots(mm / 25.4, dpi);
}

// Each side is at least 1 dot, so a zero-size label still gives a picture; 4 × 6 inches at 203 dpi
// gives 812 × 1218 dots.
QSize LabelDots(const TDocument& document, int dpi) {
    const TPageOptions& page = *document.PageOptions();
    const TUnitType unit = document.UnitType();
    const double w = ConvertUnit(unit, Inch, static_cast<float>(page.LabelWidth()));
    const double h = ConvertUnit(unit, Inch, static_cast<float>(page.LabelHeight()));
    return {std::max(1, Dots(w, dpi)), std::max(1, Dots(h, dpi))};
}

} // namespace

// A profile's Dpi is used only when the caller gave none and it is positive, clamped so 3000
// becomes 2400. With or without a profile, the profile's Dpi and language end up matching the
// options.
void UsePrinterProfile(ZplOptions& options, const std::optional<TPrinterProfile>& profile,
                       bool dpiGiven) {
    if (profile) {
        options.Profile = *profile;
        if (!dpiGiven && profile->Dpi > 0)
            options.Dpi = std::clamp(profile->Dpi, 20, 2400); // the resolutions output takes
    }
    options.Profile.Dpi = options.Dpi;
    options.Profile.Language = TPrinterLanguage::Zpl;
}

// CRC-16 with polynomial 0x1021 and start value 0, taking each byte most significant bit first;
// GraphicField appends it to the base64 text.
quint16 Crc16Xmodem(const QByteArray& data) {
    quint16 crc = 0;
    for (const char c : data) {
        crc ^= static_cast<quint16>(static_cast<quint8>(c) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<quint16>((crc << 1) ^ 0x1021)
                                 : static_cast<quint16>(crc << 1);
    }
    return crc;
}

// Rows are padded to whole bytes, so a 203-dot row takes 26 bytes with the last 5 bits left white.
// Bit 7 of each byte is the leftmost dot: x = 10 sets 0x20 of byte 1. A dot is black only when its
// pixel is at least half opaque and darker than gray 128.
DotRows ThresholdToDots(const QImage& source) {
    const QImage image =
        source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
            ? source
            : source.convertToFormat(QImage::Format_RGB32);
    DotRows dots;
    dots.Width = image.width();
    dots.Height = image.height();
    dots.BytesPerRow = (dots.Width + 7) / 8;
    dots.Bits = QByteArray(qsizetype(dots.BytesPerRow) * dots.Height, '\0');
    auto* out = reinterpret_cast<uchar*>(dots.Bits.data());
    for (int y = 0; y < dots.Height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* row = out + qsizetype(y) * dots.BytesPerRow;
        for (int x = 0; x < dots.Width; ++x) {
            const QRgb p = line[x];
            // Transparent pixels are the white of the label.
            if (qAlpha(p) >= 128 && qGray(p) < 128)
                row[x >> 3] |= static_cast<uchar>(0x80u >> (x & 7));
        }
    }
    return dots;
}

// Both byte counts in the field are the uncompressed size. The CRC is written as four uppercase
// hex digits, so 0x3A becomes "003A". A failed compression raises OutputError.
QByteArray GraphicField(const DotRows& dots) {
    const auto total = static_cast<uLong>(dots.Bits.size());
    uLongf packedSize = compressBound(total);
    QByteArray packed(static_cast<qsizetype>(packedSize), '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(dots.Bits.constData()), total,
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        throw OutputError(QStringLiteral("The label picture could not be compressed."));
    // compress2 has set packedSize to the real compressed length; the unused tail of the buffer
    // must not be encoded.
    packed.truncate(static_cast<qsizetype>(packedSize));
    const QByteArray text = packed.toBase64();
    const QByteArray crc =
        QByteArray::number(Crc16Xmodem(text), 16).toUpper().rightJustified(4, '0');
    return "^GFA," + QByteArray::number(dots.Bits.size()) + ',' +
           QByteArray::number(dots.Bits.size()) + ',' + QByteArray::number(dots.BytesPerRow) +
           ",:Z64:" + text + ':' + crc;
}

// Draws at 96 dots per inch, scaled by dpi/96, so at 300 dpi one page pixel spans 3.125 dots.
// Negative shifts move the drawing left or up. The real resolution is set afterwards: 203 dpi
// gives 7992 dots per meter.
QImage RenderLabelDots(TDocument& document, int dpi, int shiftX, int shiftY, int barReductionDots) {
    const QSize size = LabelDots(document, dpi);
    QImage image(size, QImage::Format_RGB32);
    // A null image means the pixel buffer could not be made for this size.
    if (image.isNull())
        throw OutputError(QStringLiteral("A label of %1 x %2 dots is too large to make; choose a "
                                         "lower resolution.")
                              .arg(size.width())
                              .arg(size.height()));
    // 96 dots per inch while drawing, so one page unit maps as on the screen.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    {
        // The block ends the painter and the dot-grid scope before the picture's resolution is
        // changed.
        const barcode::TDotGridScope grid(barReductionDots);
        QPainter painter(&image);
        painter.translate(shiftX, shiftY);
        PaintDocumentToCanvas(document, painter, 0, 0, static_cast<float>(dpi / 96.0));
    }
    const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    return image;
}

// With OffsetXmm −2 at 203 dpi, dx is −16: the picture shifts 16 dots left and ^LH x is 0. With +2
// mm, ^LH gets 16 and there is no shift. Darkness and speed are sent only when not the printer
// default, clamped, so darkness 40 is sent as 30.
QByteArray LabelFormat(TDocument& document, const ZplOptions& options, int copies) {
    const int dpi = options.Dpi;
    const TPrinterProfile& profile = options.Profile;
    // The label home moves the print right and down; ZPL has no negative home, so a move left
    // or up shifts the picture instead.
    const int dx = MmToDots(profile.OffsetXmm, dpi);
    const int dy = MmToDots(profile.OffsetYmm, dpi);
    const QImage picture =
        RenderLabelDots(document, dpi, std::min(dx, 0), std::min(dy, 0), profile.BarReductionDots);
    QByteArray format = "^XA\n";
    format += "^LH" + QByteArray::number(std::max(dx, 0)) + ',' +
              QByteArray::number(std::max(dy, 0)) + '\n';
    format += "^PW" + QByteArray::number(picture.width()) + '\n';
    format += "^LL" + QByteArray::number(picture.height()) + '\n';
    if (profile.Darkness != TPrinterProfile::kPrinterDefault)
        format += "^MD" + QByteArray::number(std::clamp(profile.Darkness, -30, 30)) + '\n';
    if (profile.Speed != TPrinterProfile::kPrinterDefault)
        format += "^PR" + QByteArray::number(std::clamp(profile.Speed, 1, 14)) + '\n';
    format += "^FO0,0" + GraphicField(ThresholdToDots(picture)) + "^FS\n";
    format += "^PQ" + QByteArray::number(std::max(copies, 1)) + '\n';
    format += "^XZ\n";
    return format;
}

// For identical copies the current row is loaded once and plan.Count × job copies are sent. Labels
// is capped at the int maximum, and progress is reported once at the end.
JobResult WriteZpl(TDocument& document, const OutputPlan& plan, const ZplOptions& options,
                   const ZplSink& sink, const RecordLoader& loadRecord,
                   const ProgressReport& progress) {
    JobResult result;
    const int jobCopies = std::max(options.JobCopies, 1);
    // Sends `copies` of the loaded label, in formats of at most the printer's quantity.
    auto sendCopies = [&](qint64 copies) {
        while (copies > 0) {
            const qint64 now = std::min(copies, kMaxFormatQuantity);
            sink(LabelFormat(document, options, static_cast<int>(now)));
            ++result.Pages;
            copies -= now;
        }
    };
    if (plan.Mode == OutputMode::IdenticalCopies) {
        if (plan.Count > 0) {
            if (loadRecord)
                loadRecord(options.CurrentRow, QStringLiteral("1"));
            sendCopies(qint64(plan.Count) * jobCopies);
            result.Labels = static_cast<int>(
                std::min<qint64>(qint64(plan.Count) * jobCopies, std::numeric_limits<int>::max()));
        }
        if (progress && !progress(plan.Count, plan.Count))
            result.Stopped = true;
        return result;
    }
    // Sends the labels [begin, end) of the plan, all of record `row`, as one format; false when
    // told to stop.
    auto sendRun = [&](qint64 begin, qint64 end, int row) {
        if (row > 0 && end > begin) {
            // Every label is drawn as copy "1" of its record, as the export draws it.
            if (loadRecord)
                loadRecord(row, QStringLiteral("1"));
            sendCopies(end - begin);
            result.Labels += static_cast<int>(end - begin);
        }
        if (progress && !progress(static_cast<int>(end), plan.Count)) {
            result.Stopped = true;
            return false;
        }
        return true;
    };
    // The whole plan repeats once per job copy; a stop ends the inner loop, and the outer
    // condition ends the rest.
    for (int copy = 0; copy < jobCopies && !result.Stopped; ++copy) {
        if (plan.PerRowQuantity) {
            // A record's quantity is a run of cells: one format whatever its size.
            qint64 begin = 0;
            // RunEnds are cumulative ends clipped to Count: {3,5} with Count 4 sends [0,3) and
            // [3,4). A run of quantity 0 is passed row 0 and prints nothing.
            for (int i = 0; i < plan.RunEnds.size() && begin < plan.Count; ++i) {
                const qint64 end = std::min<qint64>(plan.RunEnds[i], plan.Count);
                if (!sendRun(begin, end, plan.RunQuantities[i] > 0 ? plan.RunRows[i] : 0))
                    break;
                begin = end;
            }
        } else {
            // Without per-row quantities, each cell is its own one-label format.
            for (int i = 0; i < plan.Count; ++i)
                if (!sendRun(i, i + 1, plan.EntryAt(i, options.CurrentRow).Row))
                    break;
        }
    }
    // Reloads the current row so the document shows its own record again, even after a stop.
    if (loadRecord)
        loadRecord(options.CurrentRow, QStringLiteral("1"));
    return result;
}

JobResult WriteZplFile(TDocument& document, const OutputPlan& plan, const ZplOptions& options,
                       const QString& path, const RecordLoader& loadRecord,
                       const ProgressReport& progress) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw OutputError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    auto sink = [&](const QByteArray& bytes) {
        // A short write raises OutputError, which the catch below turns into cancelWriting.
        if (file.write(bytes) != bytes.size())
            throw OutputError(
                QStringLiteral("Cannot write %1: %2").arg(path, WriteErrorText(file)));
    };
    JobResult result;
    try {
        result = WriteZpl(document, plan, options, sink, loadRecord, progress);
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    QString reason;
    // A stopped job is still committed with the formats written so far. Its path joins Files only
    // after the commit succeeds.
    if (!CommitCompleteFile(file, &reason))
        throw OutputError(QStringLiteral("Cannot write %1: %2").arg(path, reason));
    result.Files.append(path);
    return result;
}

} // namespace strellis::output
