#include "output/output_job.h"

#include "barcode/dot_grid.h"
#include "files/complete_file.h"
#include "graphics/gp.h"
#include "graphics/library_messages.h"
#include "layout/page_options.h"
#include "layout/printer_profile.h"
#include "layout/printers.h"
#include "model/document.h"
#include "output/label_renderer.h"
#include "output/png_writer.h"
#include "output/zpl_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QThread>
#include <QTransform>

#include <cmath>
#include <deque>
#include <future>
#include <gif_lib.h>
#include <memory>
#include <optional>

namespace strellis::output {

namespace {

constexpr int kPdfResolution = 1200;

double InchOf(TUnitType unit, double value) {
    return ConvertUnit(unit, Inch, static_cast<float>(value));
}

// Makes the painter draw in the document's unit at the given page scale.
std::unique_ptr<TGPGraphics> UnitContext(QPainter& painter, TUnitType unit, float scale) {
    auto g = std::make_unique<TGPGraphics>(&painter);
    g->SetPageUnit(GdiPageUnit(unit));
    g->SetPageScale(scale);
    return g;
}

void DrawHeaderFooter(QPainter& painter, const TPageOptions& page, int pageNumber,
                      const QPointF& pos, float scale) {
    if (page.PrintPageHeader())
        page.PaintPageHeader(painter, SubstitutePageNumber(page.PageHeader(), pageNumber), pos,
                             scale, 0xFF000000u);
    if (page.PrintPageFooter())
        page.PaintPageFooter(painter, SubstitutePageNumber(page.PageFooter(), pageNumber), pos,
                             scale, 0xFF000000u);
}

QByteArray PdfXmp() {
    return QByteArray(R"(<?xpacket begin="" id="W5M0MpCehiHzreSzNTczkc9d"?>
<x:xmpmeta xmlns:x="adobe:ns:meta/">
 <rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
  <rdf:Description rdf:about="" xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:pdf="http://ns.adobe.com/pdf/1.3/">
   <dc:title><rdf:Alt><rdf:li xml:lang="x-default">)") +
           kPdfTitle + R"(</rdf:li></rdf:Alt></dc:title>
   <dc:creator><rdf:Seq><rdf:li>)" +
           kPdfAuthor + R"(</rdf:li></rdf:Seq></dc:creator>
   <pdf:Keywords>)" +
           kPdfKeywords +
           R"(</pdf:Keywords>
  </rdf:Description>
 </rdf:RDF>
</x:xmpmeta>
<?xpacket end="w"?>)";
}

// The file a PDF writer writes into, made before the writer so that the writer can use it.
// Written beside the target and put in its place only when complete: a failed write, an
// error or an interrupt leaves no partial file.
struct PdfFileHolder {
    explicit PdfFileHolder(const QString& fileName) : File(fileName) {}
    QSaveFile File;
};

// A PDF writer into a file of our own, so that every failed write is seen at Finish.
class CheckedPdfWriter : private PdfFileHolder, public QPdfWriter {
public:
    explicit CheckedPdfWriter(const QString& fileName)
        : PdfFileHolder(fileName), QPdfWriter(&File) {}
    bool Open() { return File.open(QIODevice::WriteOnly); }
    QString ErrorString() const { return File.errorString(); }
    // Puts the file in place after the painter has ended; a failed write or close leaves
    // nothing and raises OutputError.
    void Finish() {
        QString reason;
        if (!CommitCompleteFile(File, &reason))
            throw OutputError(QStringLiteral("Cannot write %1: %2").arg(File.fileName(), reason));
    }
};

// A PDF writer whose pages are `widthInch` x `heightInch`.
std::unique_ptr<CheckedPdfWriter> NewPdf(const QString& fileName, double widthInch,
                                         double heightInch) {
    auto writer = std::make_unique<CheckedPdfWriter>(fileName);
    if (!writer->Open())
        throw OutputError(
            QStringLiteral("Cannot write %1: %2").arg(fileName, writer->ErrorString()));
    writer->setResolution(kPdfResolution);
    writer->setTitle(QString::fromLatin1(kPdfTitle));
    writer->setCreator(QString::fromLatin1(kPdfAuthor));
    writer->setDocumentXmpMetadata(PdfXmp());
    writer->setPageMargins(QMarginsF(0, 0, 0, 0));
    writer->setPageSize(QPageSize(QSizeF(widthInch * 72.0, heightInch * 72.0), QPageSize::Point,
                                  QString(), QPageSize::ExactMatch));
    return writer;
}

QImage NewBitmap(double widthInch, double heightInch, int dpi) {
    const int w = std::max(1, static_cast<int>(std::lround(dpi * widthInch)));
    const int h = std::max(1, static_cast<int>(std::lround(dpi * heightInch)));
    // Opaque pixels: pages and labels are drawn on white, and the files need no alpha.
    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull())
        throw OutputError(QStringLiteral("A picture of %1 x %2 pixels is too large to make; "
                                         "choose a lower resolution.")
                              .arg(w)
                              .arg(h));
    // 96 dots per inch while drawing, so one page unit maps as on the screen.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    return image;
}

int WriteGifBytes(GifFileType* gif, const GifByteType* bytes, int length) {
    auto* file = static_cast<QIODevice*>(gif->UserData);
    return static_cast<int>(file->write(reinterpret_cast<const char*>(bytes), length));
}

bool SaveGif(const QImage& source, QIODevice& file) {
    const QImage image = source.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    int error = 0;
    GifFileType* gif = EGifOpen(&file, WriteGifBytes, &error);
    if (!gif)
        return false;
    QVector<QRgb> table = image.colorTable();
    int colors = 2;
    while (colors < table.size())
        colors *= 2;
    table.resize(colors);
    ColorMapObject* map = GifMakeMapObject(colors, nullptr);
    for (int i = 0; i < colors; ++i) {
        map->Colors[i].Red = static_cast<GifByteType>(qRed(table[i]));
        map->Colors[i].Green = static_cast<GifByteType>(qGreen(table[i]));
        map->Colors[i].Blue = static_cast<GifByteType>(qBlue(table[i]));
    }
    bool ok = EGifPutScreenDesc(gif, image.width(), image.height(), 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < image.height(); ++y)
        ok = EGifPutLine(gif, const_cast<GifByteType*>(image.constScanLine(y)), image.width()) ==
             GIF_OK;
    GifFreeMapObject(map);
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    return ok;
}

// Writes raster files on other threads while the caller draws the next page. At most one picture
// per processor waits or is being written, so memory stays flat with the job's size. Files are
// listed in their order once written; the first failure is raised as OutputError.
class TRasterWriter {
public:
    explicit TRasterWriter(QStringList& files)
        : FFiles(files), FLimit(std::max(QThread::idealThreadCount(), 1)) {}
    TRasterWriter(const TRasterWriter&) = delete;
    TRasterWriter& operator=(const TRasterWriter&) = delete;
    ~TRasterWriter() {
        for (Pending& pending : FPending)
            pending.done.wait();
    }

    void Write(QImage image, const QString& path) {
        while (static_cast<int>(FPending.size()) >= FLimit)
            CompleteFirst();
        FPending.push_back({path, std::async(std::launch::async, [image = std::move(image), path] {
                                QString why;
                                return SaveImageFile(image, path, &why) ? QString() : why;
                            })});
    }
    void Finish() {
        while (!FPending.empty())
            CompleteFirst();
    }

private:
    struct Pending {
        QString path;
        std::future<QString> done; // the reason of a failure, empty when written
    };
    void CompleteFirst() {
        Pending pending = std::move(FPending.front());
        FPending.pop_front();
        const QString why = pending.done.get();
        if (!why.isEmpty())
            throw OutputError(QStringLiteral("Cannot write %1: %2").arg(pending.path, why));
        FFiles.append(pending.path);
    }

    QStringList& FFiles;
    const int FLimit;
    std::deque<Pending> FPending;
};

} // namespace

bool SaveImageFile(const QImage& image, const QString& fileName, QString* error) {
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (fileName.trimmed().isEmpty())
        return fail(QStringLiteral("no file name"));
    const QString extension = QFileInfo(fileName).suffix().toUpper();
    const char* format = extension == QLatin1String("PNG")   ? "png"
                         : extension == QLatin1String("JPG") ? "jpeg"
                         : extension == QLatin1String("BMP") ? "bmp"
                         : extension == QLatin1String("TIF") ? "tiff"
                         : extension == QLatin1String("GIF") ? "gif"
                                                             : nullptr;
    if (!format)
        return fail(QStringLiteral("unknown picture format"));
    // Written beside the target and put in its place only when complete, so that a failed
    // write, an error or an interrupt leaves no partial file.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // What the picture libraries say goes into the reason, never onto standard error.
    RouteLibraryMessages();
    const LibraryMessages messages;
    bool written = false;
    QString writerError;
    if (qstrcmp(format, "gif") == 0) {
        written = SaveGif(image, file);
        writerError = QStringLiteral("the GIF data could not be written");
    } else if (qstrcmp(format, "png") == 0) {
        // PNG through our own writer: much faster than the image plugin on big pages.
        written = WritePng(image, file);
        writerError = QStringLiteral("the PNG data could not be written");
    } else {
        QImageWriter writer(&file, format);
        written = writer.write(image);
        writerError = writer.errorString();
    }
    if (!written || file.error() != QFileDevice::NoError) {
        const QString reason = file.error() != QFileDevice::NoError ? WriteErrorText(file)
                               : messages.Text().isEmpty()
                                   ? writerError
                                   : QStringLiteral("%1 (%2)").arg(writerError, messages.First());
        file.cancelWriting();
        return fail(reason);
    }
    QString reason;
    if (!CommitCompleteFile(file, &reason))
        return fail(reason);
    return true;
}

QVector<QLineF> CropMarkLines(const TPageOptions& page, const QPointF& origin) {
    const double L = origin.x() + page.MarginLeft();
    const double T = origin.y() + page.MarginTop();
    const int rows = page.Rows();
    const int cols = page.Cols();
    const double R = L + cols * page.LabelWidth() + (cols - 1) * page.HorizGap();
    const double B = T + rows * page.LabelHeight() + (rows - 1) * page.VertGap();
    auto round4 = [](double v) { return std::round(v * 10000.0) / 10000.0; };
    QVector<QLineF> lines;
    for (int i = 0; i < rows; ++i) {
        const double y = T + i * (page.LabelHeight() + page.VertGap());
        auto strokes = [&](double yy) {
            lines.append(QLineF(L, yy, L - 0.2 * page.MarginLeft(), yy));
            lines.append(QLineF(R, yy, R + 0.2 * page.MarginRight(), yy));
        };
        strokes(y);
        if (round4(page.VertGap()) > 0 || i == rows - 1)
            strokes(y + page.LabelHeight());
    }
    for (int j = 0; j < cols; ++j) {
        const double x = L + j * (page.LabelWidth() + page.HorizGap());
        auto strokes = [&](double xx) {
            lines.append(QLineF(xx, T - 0.2 * page.MarginTop(), xx, T));
            lines.append(QLineF(xx, B, xx, B + 0.2 * page.MarginBottom()));
        };
        strokes(x);
        if (round4(page.HorizGap()) > 0 || j == cols - 1)
            strokes(x + page.LabelWidth());
    }
    return lines;
}

void DrawCropMarks(QPainter& canvas, const TPageOptions& page, const QPointF& origin,
                   double penWidth) {
    QPen pen(Qt::black);
    pen.setWidthF(penWidth);
    canvas.save();
    canvas.setPen(pen);
    canvas.drawLines(CropMarkLines(page, origin));
    canvas.restore();
}

QTransform PrintCorrection(const PrintOptions& options, int dpiX, int dpiY) {
    const auto usable = [](double scale) {
        return std::isfinite(scale) && scale > 0 ? scale : 1.0;
    };
    const auto pixels = [](double mm, int dpi) {
        return std::isfinite(mm) ? mm / 25.4 * std::max(dpi, 1) : 0.0;
    };
    return QTransform::fromScale(usable(options.ScaleX), usable(options.ScaleY)) *
           QTransform::fromTranslate(pixels(options.AdjustXmm, dpiX),
                                     pixels(options.AdjustYmm, dpiY));
}

void AddPrinterCorrection(PrintOptions& options, const TPrinterProfile& profile) {
    options.AdjustXmm += profile.OffsetXmm;
    options.AdjustYmm += profile.OffsetYmm;
    options.ScaleX *= profile.ScaleX;
    options.ScaleY *= profile.ScaleY;
}

JobResult PrintPages(TDocument& document, const OutputPlan& plan, const PrintOptions& options,
                     TAdvPrinter& printer, const RecordLoader& loadRecord,
                     const ProgressReport& progress) {
    JobResult result;
    const TPageOptions& page = *document.PageOptions();
    const TUnitType unit = document.UnitType();
    // Paper and orientation first, so the metrics describe the page actually printed. A job
    // into a file takes them even when no printer is installed.
    if (printer.PrintToFile()) {
        TDeviceMode mode;
        printer.GetDeviceMode(mode);
        page.ApplyToDeviceMode(mode);
        printer.SetDeviceMode(mode);
    } else {
        page.SaveOptionsToPrinter(printer);
    }
    const TDeviceMetrics metrics = printer.Metrics();
    const double offX = ConvertUnit(
        Inch, unit, static_cast<float>(metrics.PhysicalOffsetX) / std::max(metrics.DpiX, 1));
    const double offY = ConvertUnit(
        Inch, unit, static_cast<float>(metrics.PhysicalOffsetY) / std::max(metrics.DpiY, 1));
    const int start = std::max(options.Start, 1) - 1;
    const int perPage = std::max(page.Rows() * page.Cols(), 1);
    if (plan.Mode == OutputMode::IdenticalCopies && loadRecord)
        loadRecord(options.CurrentRow, QStringLiteral("1"));
    // A file has no print system to make the copies: each copy of the job is drawn into it.
    const int drawnCopies = printer.PrintToFile() ? std::max(options.Copies, 1) : 1;
    if (options.Copies > 0)
        printer.SetCopies(printer.PrintToFile() ? 1 : options.Copies);
    // A printed PDF carries the same document information as an exported one.
    printer.SetDocumentInfo(QString::fromLatin1(kPdfTitle), QString::fromLatin1(kPdfAuthor),
                            PdfXmp());

    printer.BeginDoc();
    const QPointF origin(-offX, -offY);
    const QTransform correction = PrintCorrection(options, metrics.DpiX, metrics.DpiY);
    const double pixel = ConvertUnit(Pixel, unit, 1);
    auto decoratePage = [&](int pageNumber) {
        QPainter& canvas = *printer.Canvas();
        // Everything on the page, headers and cut marks too, goes through the correction.
        canvas.setTransform(correction);
        canvas.save();
        if (page.PrintCropMark()) {
            auto g = UnitContext(canvas, unit, 1.0f);
            DrawCropMarks(canvas, page, origin, pixel);
        }
        canvas.restore();
        // Headers and footers place themselves in the device's own pixels.
        canvas.save();
        canvas.setTransform(correction);
        DrawHeaderFooter(canvas, page, pageNumber, QPointF(0, 0), 1.0f);
        canvas.restore();
        ++result.Pages;
    };
    // Every label of the plan, once, from the first page's start cell.
    auto drawJob = [&] {
        for (int s = start; s < start + plan.Count; ++s) {
            // A start cell beyond the first sheet still begins on the first page.
            if (s > start && s % perPage == 0) {
                printer.NewPage();
                decoratePage(s / perPage + 1);
            }
            const QPointF cell = page.GetLabelPosByIndex(s) + origin;
            const PlanEntry entry = plan.EntryAt(s - start, options.CurrentRow);
            if (plan.Mode != OutputMode::IdenticalCopies) {
                if (entry.Row <= 0) {
                    if (progress && !progress(s - start + 1, plan.Count)) {
                        result.Stopped = true;
                        return;
                    }
                    continue;
                }
                if (loadRecord)
                    loadRecord(entry.Row, entry.Copy);
            }
            PaintDocumentToCanvas(document, *printer.Canvas(), cell.x(), cell.y(), 1.0f);
            ++result.Labels;
            if (progress && !progress(s - start + 1, plan.Count)) {
                result.Stopped = true;
                return;
            }
        }
    };
    try {
        for (int copy = 0; copy < drawnCopies && !result.Stopped; ++copy) {
            if (copy > 0)
                printer.NewPage();
            decoratePage(1);
            drawJob();
        }
    } catch (...) {
        printer.Abort();
        throw;
    }
    printer.EndDoc();
    if (plan.Mode != OutputMode::IdenticalCopies && loadRecord)
        loadRecord(options.CurrentRow, QStringLiteral("1"));
    return result;
}

JobResult ExportLabels(TDocument& document, const OutputPlan& plan, const ExportOptions& options,
                       const RecordLoader& loadRecord, const ProgressReport& progress) {
    JobResult result;
    const QFileInfo folder(options.Folder);
    if (!folder.isDir())
        throw OutputError(
            QStringLiteral("The output folder %1 does not exist.").arg(options.Folder));
    if (!folder.isWritable())
        throw OutputError(
            QStringLiteral("The output folder %1 cannot be written to.").arg(options.Folder));
    const QDir dir(folder.absoluteFilePath());
    if (!options.AllPagesName.isEmpty() &&
        AllPagesFileNameFrom(options.AllPagesName) != options.AllPagesName)
        throw OutputError(QStringLiteral("%1 cannot be the PDF's file name: give a plain name "
                                         "ending in .pdf, without / or \\ : * ? \" < > |.")
                              .arg(options.AllPagesName));
    const TPageOptions& page = *document.PageOptions();
    const TUnitType unit = document.UnitType();
    const bool pdf = options.Format == ExportFormat::Pdf;
    const int dpi = std::clamp(options.Dpi, 20, 2400);
    if (options.Format == ExportFormat::Zpl) {
        ZplOptions zpl;
        zpl.Dpi = dpi;
        zpl.CurrentRow = options.CurrentRow;
        return WriteZplFile(document, plan, zpl, dir.filePath(AllLabelsZplFileName()), loadRecord,
                            progress);
    }
    ExportMode mode = options.Mode;
    if (!pdf && mode == ExportMode::AllPagesOneFile)
        mode = ExportMode::PagePerFile;

    int previousRow = -1;
    // Loads the entry's record when its row changes (always as copy "1"); false for an empty
    // cell.
    auto load = [&](int index) {
        const PlanEntry entry = plan.EntryAt(index, options.CurrentRow);
        if (entry.Row <= 0)
            return false;
        if (entry.Row != previousRow) {
            if (loadRecord)
                loadRecord(entry.Row, QStringLiteral("1"));
            previousRow = entry.Row;
        }
        return true;
    };
    auto write = [&](const QString& path) { result.Files.append(path); };
    auto report = [&](int done) {
        if (progress && !progress(done, plan.Count)) {
            result.Stopped = true;
            return false;
        }
        return true;
    };

    const double labelW = InchOf(unit, page.LabelWidth());
    const double labelH = InchOf(unit, page.LabelHeight());
    const double paperW = InchOf(unit, page.PaperWidth());
    const double paperH = InchOf(unit, page.PaperHeight());

    // Raster files are written on other threads while the next label or page is drawn.
    TRasterWriter rasterFiles(result.Files);
    if (mode == ExportMode::LabelPerFile) {
        QString suffix;
        for (int n = 1; n <= plan.Count; ++n) {
            const PlanEntry entry = plan.EntryAt(n - 1, options.CurrentRow);
            const int before = previousRow;
            if (load(n - 1) && entry.Row != before && options.NameOfRow)
                suffix = options.NameOfRow(entry.Row).trimmed();
            const QString path = dir.filePath(LabelFileName(n, suffix, options.Format));
            if (pdf) {
                auto writer = NewPdf(path, labelW, labelH);
                QPainter painter;
                if (!painter.begin(writer.get()))
                    throw OutputError(QStringLiteral("Cannot write %1.").arg(path));
                PaintDocumentToCanvas(document, painter, 0, 0, 1.0f);
                painter.end();
                writer->Finish();
            } else {
                QImage image = NewBitmap(labelW, labelH, dpi);
                {
                    QPainter painter(&image);
                    PaintDocumentToCanvas(document, painter, 0, 0, static_cast<float>(dpi / 96.0));
                }
                image.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
                image.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
                rasterFiles.Write(std::move(image), path);
            }
            if (pdf)
                write(path);
            ++result.Labels;
            ++result.Pages;
            if (!report(n))
                break;
        }
        rasterFiles.Finish();
        return result;
    }

    const int perPage = std::max(page.Rows() * page.Cols(), 1);
    const float scale = pdf ? 1.0f : static_cast<float>(dpi / 96.0);
    std::unique_ptr<CheckedPdfWriter> writer;
    QImage bitmap;
    QPainter painter;
    int pageNumber = 0;
    const bool onePdf = mode == ExportMode::AllPagesOneFile;
    QString onePdfPath;

    auto beginPage = [&](int number) {
        pageNumber = number;
        if (pdf) {
            if (!writer) {
                const QString path =
                    onePdf ? dir.filePath(options.AllPagesName.isEmpty() ? AllPagesFileName()
                                                                         : options.AllPagesName)
                           : dir.filePath(PageFileName(number, options.Format));
                writer = NewPdf(path, paperW, paperH);
                if (onePdf)
                    onePdfPath = path;
                if (!painter.begin(writer.get()))
                    throw OutputError(QStringLiteral("Cannot write %1.").arg(path));
            } else {
                writer->newPage();
            }
        } else {
            bitmap = NewBitmap(paperW, paperH, dpi);
            if (!painter.begin(&bitmap))
                throw OutputError(QStringLiteral("Cannot draw page %1.").arg(number));
        }
        // Headers and footers place themselves in the device's own pixels.
        painter.save();
        painter.resetTransform();
        DrawHeaderFooter(painter, page, number, QPointF(0, 0), scale);
        painter.restore();
    };
    auto finishPage = [&]() {
        if (pdf) {
            if (!onePdf) {
                painter.end();
                writer->Finish();
                writer.reset();
                write(dir.filePath(PageFileName(pageNumber, options.Format)));
            }
        } else {
            painter.end();
            const QString path = dir.filePath(PageFileName(pageNumber, options.Format));
            bitmap.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
            bitmap.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
            rasterFiles.Write(std::move(bitmap), path);
            bitmap = QImage();
        }
        ++result.Pages;
    };

    beginPage(1);
    for (int a = 0; a < plan.Count; ++a) {
        if (a > 0 && a % perPage == 0) {
            finishPage();
            beginPage(a / perPage + 1);
        }
        if (load(a)) {
            const QPointF cell = page.GetLabelPosByIndex(a);
            PaintDocumentToCanvas(document, painter, cell.x(), cell.y(), scale);
            ++result.Labels;
        }
        if (!report(a + 1))
            break;
    }
    finishPage();
    rasterFiles.Finish();
    if (onePdf) {
        painter.end();
        writer->Finish();
        writer.reset();
        write(onePdfPath);
        result.Pages = pageNumber;
    }
    return result;
}

} // namespace strellis::output
