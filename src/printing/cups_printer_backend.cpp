// The print system's side of the printing layer: printers, papers and job submission through
// CUPS. Every call opens its own short connection to the scheduler with a timeout, so a
// machine without a running scheduler simply has no printers.

#include "printing/system_print_service.h"

#include "layout/printers.h"

#include <QByteArray>
#include <QFile>
#include <QSizeF>

#ifdef STRELLIS_HAVE_CUPS
#include <cups/cups.h>
#include <cups/pwg.h>
#endif

#include <cmath>
#include <memory>

namespace strellis {

namespace {

#ifdef STRELLIS_HAVE_CUPS

constexpr int kConnectTimeoutMs = 3000;

// One connection to the scheduler and the destinations it reports.
class TCupsSession {
public:
    TCupsSession() {
        FHttp = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                             kConnectTimeoutMs, nullptr);
        if (FHttp)
            FCount = cupsGetDests2(FHttp, &FDests);
    }
    ~TCupsSession() {
        if (FDests)
            cupsFreeDests(FCount, FDests);
        if (FHttp)
            httpClose(FHttp);
    }
    TCupsSession(const TCupsSession&) = delete;
    TCupsSession& operator=(const TCupsSession&) = delete;

    http_t* Http() const { return FHttp; }
    int Count() const { return FDests ? FCount : 0; }
    cups_dest_t* At(int i) const { return &FDests[i]; }
    // The printer of that name (not one of its option instances), or null.
    cups_dest_t* Find(const QString& name) const {
        for (int i = 0; i < Count(); ++i)
            if (!FDests[i].instance && QString::fromUtf8(FDests[i].name) == name)
                return &FDests[i];
        return nullptr;
    }

private:
    http_t* FHttp = nullptr;
    cups_dest_t* FDests = nullptr;
    int FCount = 0;
};

struct DinfoDeleter {
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
using DinfoPtr = std::unique_ptr<cups_dinfo_t, DinfoDeleter>;

QString Option(cups_dest_t* dest, const char* name) {
    return QString::fromUtf8(cupsGetOption(name, dest->num_options, dest->options));
}

class TCupsPrinterBackend : public TPrinterBackend {
public:
    QList<TPrinterDevice> Printers() override {
        TCupsSession session;
        QList<TPrinterDevice> result;
        for (int i = 0; i < session.Count(); ++i) {
            cups_dest_t* dest = session.At(i);
            if (dest->instance)
                continue;
            result.append(TPrinterDevice{QString::fromUtf8(dest->name),
                                         Option(dest, "printer-make-and-model"),
                                         Option(dest, "device-uri")});
        }
        return result;
    }

    bool Running() override {
        TCupsSession session;
        return session.Http() != nullptr;
    }

    QString DefaultPrinterName() override {
        TCupsSession session;
        for (int i = 0; i < session.Count(); ++i)
            if (session.At(i)->is_default && !session.At(i)->instance)
                return QString::fromUtf8(session.At(i)->name);
        return {};
    }

    bool DefaultDeviceMode(const QString& printer, TDeviceMode& mode) override {
        TCupsSession session;
        cups_dest_t* dest = session.Find(printer);
        if (!dest)
            return false;
        mode = TDeviceMode{};
        mode.Fields = TDeviceMode::fmOrientation | TDeviceMode::fmPaperSize | TDeviceMode::fmCopies;
        DinfoPtr info(cupsCopyDestInfo(session.Http(), dest));
        cups_size_t size;
        if (info && cupsGetDestMediaDefault(session.Http(), dest, info.get(),
                                            CUPS_MEDIA_FLAGS_DEFAULT, &size)) {
            const double w = size.width / 100.0;
            const double h = size.length / 100.0;
            mode.PaperSize = PaperCodeOfSize(w, h);
            if (mode.PaperSize == kPaperUser) {
                mode.PaperWidth = int(std::lround(w * 10));
                mode.PaperLength = int(std::lround(h * 10));
                mode.Fields |= TDeviceMode::fmPaperWidth | TDeviceMode::fmPaperLength;
            }
        }
        return true;
    }

    bool Papers(const QString& printer, TPaperList& papers) override {
        TCupsSession session;
        cups_dest_t* dest = session.Find(printer);
        if (!dest)
            return false;
        DinfoPtr info(cupsCopyDestInfo(session.Http(), dest));
        if (!info)
            return false;
        const int count =
            cupsGetDestMediaCount(session.Http(), dest, info.get(), CUPS_MEDIA_FLAGS_DEFAULT);
        papers.clear();
        for (int i = 0; i < count; ++i) {
            cups_size_t size;
            if (!cupsGetDestMediaByIndex(session.Http(), dest, info.get(), i,
                                         CUPS_MEDIA_FLAGS_DEFAULT, &size))
                return false;
            TPaperInfo paper;
            paper.Width = size.width / 100.0;
            paper.Height = size.length / 100.0;
            paper.PaperType = PaperCodeOfSize(paper.Width, paper.Height);
            const char* name = cupsLocalizeDestMedia(session.Http(), dest, info.get(),
                                                     CUPS_MEDIA_FLAGS_DEFAULT, &size);
            paper.PaperName = QString::fromUtf8(name ? name : size.media).left(64);
            paper.Orientation = poPortrait;
            papers.append(paper);
        }
        return true;
    }

    int Resolution(const QString& printer) override {
        TCupsSession session;
        cups_dest_t* dest = session.Find(printer);
        if (!dest)
            return 0;
        DinfoPtr info(cupsCopyDestInfo(session.Http(), dest));
        if (!info)
            return 0;
        ipp_attribute_t* attr =
            cupsFindDestDefault(session.Http(), dest, info.get(), "printer-resolution");
        if (!attr || ippGetValueTag(attr) != IPP_TAG_RESOLUTION)
            return 0;
        int yres = 0;
        ipp_res_t units = IPP_RES_PER_INCH;
        int xres = ippGetResolution(attr, 0, &yres, &units);
        if (units == IPP_RES_PER_CM)
            xres = int(std::lround(xres * 2.54));
        return xres;
    }

    void SubmitPdf(const QString& printer, const QString& pdfFile, const QString& title,
                   const TDeviceMode& mode) override {
        TCupsSession session;
        if (!session.Http())
            throw TPrinterError(QStringLiteral("The print service cannot be reached"));
        if (!session.Find(printer))
            throw TPrinterError(QStringLiteral("Printer \"%1\" is not installed").arg(printer));

        // The pages already have the paper's size and orientation: name the paper, keep the
        // pages unscaled, and let the print system make the copies.
        const QSizeF mm = PageSizeOf(mode).size(QPageSize::Millimeter);
        const pwg_media_t* media = pwgMediaForSize(int(std::lround(mm.width() * 100)),
                                                   int(std::lround(mm.height() * 100)));
        cups_option_t* options = nullptr;
        int count = 0;
        const QByteArray copies = QByteArray::number(std::max(1, mode.Copies));
        count = cupsAddOption("copies", copies.constData(), count, &options);
        if (media && media->pwg)
            count = cupsAddOption("media", media->pwg, count, &options);
        count = cupsAddOption("print-scaling", "none", count, &options);
        const QByteArray name = printer.toUtf8();
        const QByteArray file = QFile::encodeName(pdfFile);
        const QByteArray jobTitle = (title.isEmpty() ? QStringLiteral("Strellis") : title).toUtf8();
        const int job = cupsPrintFile2(session.Http(), name.constData(), file.constData(),
                                       jobTitle.constData(), count, options);
        cupsFreeOptions(count, options);
        if (job == 0)
            throw TPrinterError(QString::fromUtf8(cupsLastErrorString()));
    }
};

#endif

} // namespace

std::unique_ptr<TPrinterBackend> CreateSystemPrinterBackend() {
#ifdef STRELLIS_HAVE_CUPS
    return std::make_unique<TCupsPrinterBackend>();
#else
    return CreateNoPrinterBackend();
#endif
}

void UseSystemPrintService() {
    SetSystemPrinterBackendFactory(&CreateSystemPrinterBackend);
}

} // namespace strellis
