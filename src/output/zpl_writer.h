#pragma once
// ZPL II for label printers: each label drawn as a 1-bit picture at the printer's resolution
// and sent as one format (^XA ... ^XZ) holding a compressed graphic field.

#include "layout/printer_profile.h"
#include "output/output_job.h"

#include <QByteArray>
#include <QImage>

#include <functional>
#include <optional>

namespace strellis {
class TDocument;
}

namespace strellis::output {

// CRC-16/XMODEM (polynomial 0x1021, start 0) of `data`: the check a printer makes on a
// compressed graphic field.
quint16 Crc16Xmodem(const QByteArray& data);

// `image` as printer dots: a pixel darker than middle grey is a black dot, anything else
// white; never dithered. Rows are packed 8 dots a byte, first dot in the high bit, 1 = black.
struct DotRows {
    int Width = 0;
    int Height = 0;
    int BytesPerRow = 0;
    QByteArray Bits;
};
DotRows ThresholdToDots(const QImage& image);

// "^GFA,total,total,bytesPerRow,:Z64:<base64 of the deflated rows>:<CRC of that text>".
QByteArray GraphicField(const DotRows& dots);

struct ZplOptions {
    int Dpi = 203;
    // Darkness, speed, offsets and bar reduction of the printer; its Dpi is not used.
    TPrinterProfile Profile;
    int JobCopies = 1;  // the whole job this many times
    int CurrentRow = 1; // the record of identical copies
};

// Takes a printer's profile (offsets, darkness, speed, bar reduction) into `options`, and its
// resolution unless `dpiGiven` (options.Dpi was asked for); without one the options keep their
// resolution (203 dpi unless set).
void UsePrinterProfile(ZplOptions& options, const std::optional<TPrinterProfile>& profile,
                       bool dpiGiven = false);

// Draws the document's label as the printer will print it: `dpi` dots per inch, shifted by
// (shiftX, shiftY) dots, symbols laid on the dot grid with `barReductionDots`.
QImage RenderLabelDots(TDocument& document, int dpi, int shiftX = 0, int shiftY = 0,
                       int barReductionDots = 0);

// One label format for the label now loaded in `document`, printed `copies` times.
QByteArray LabelFormat(TDocument& document, const ZplOptions& options, int copies);

// Receives the stream piece by piece; raises OutputError when it cannot take it.
using ZplSink = std::function<void(const QByteArray& bytes)>;

// Writes the plan's labels as ZPL into `sink`: one format per label, a record's quantity (and
// identical copies) as one format with a print quantity; empty cells are skipped (a roll has
// no cells).
JobResult WriteZpl(TDocument& document, const OutputPlan& plan, const ZplOptions& options,
                   const ZplSink& sink, const RecordLoader& loadRecord,
                   const ProgressReport& progress = {});

// Writes the job into the file `path` (complete or not at all); raises OutputError.
JobResult WriteZplFile(TDocument& document, const OutputPlan& plan, const ZplOptions& options,
                       const QString& path, const RecordLoader& loadRecord,
                       const ProgressReport& progress = {});

} // namespace strellis::output
