#pragma once
// A print system for tests, so that nothing depends on the printers of the machine: the
// printers it is given with their settings and papers; the jobs handed to it are kept. Made
// with no printers it stands for a machine without any.

#include "layout/printers.h"

#include <QFile>
#include <QList>

#include <optional>

namespace strellis::testing {

class TFakePrinters : public TPrinterBackend {
public:
    struct TPrinter {
        TPrinterDevice Device;
        std::optional<TDeviceMode> Mode;  // none: the printer reports no settings
        std::optional<TPaperList> Papers; // none: asking for its papers fails
        int Dpi = 0;
    };
    struct TJob {
        QString Printer;
        QString Title;
        TDeviceMode Mode;
        QByteArray Pdf;
        QString SpoolFile;
    };

    QList<TPrinter> Installed;
    QString DefaultName;
    QList<TJob> Jobs;
    // Refuse jobs as a printer out of paper does.
    bool FailSubmit = false;

    QList<TPrinterDevice> Printers() override {
        QList<TPrinterDevice> devices;
        for (const TPrinter& p : Installed)
            devices << p.Device;
        return devices;
    }
    QString DefaultPrinterName() override { return DefaultName; }
    bool DefaultDeviceMode(const QString& printer, TDeviceMode& mode) override {
        const TPrinter* p = Find(printer);
        if (!p || !p->Mode)
            return false;
        mode = *p->Mode;
        return true;
    }
    bool Papers(const QString& printer, TPaperList& papers) override {
        const TPrinter* p = Find(printer);
        if (!p || !p->Papers)
            return false;
        papers = *p->Papers;
        return true;
    }
    int Resolution(const QString& printer) override {
        const TPrinter* p = Find(printer);
        return p ? p->Dpi : 0;
    }
    void SubmitPdf(const QString& printer, const QString& pdfFile, const QString& title,
                   const TDeviceMode& mode) override {
        if (FailSubmit)
            throw TPrinterError(QStringLiteral("Printer is out of paper"));
        QFile f(pdfFile);
        const QByteArray pdf = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        Jobs.append({printer, title, mode, pdf, pdfFile});
    }

private:
    const TPrinter* Find(const QString& name) const {
        for (const TPrinter& p : Installed)
            if (p.Device.Device == name)
                return &p;
        return nullptr;
    }
};

// A device mode of the given paper (a paper code such as 1 Letter or 9 A4).
inline TDeviceMode ModeWithPaper(int paperCode) {
    TDeviceMode mode{};
    mode.PaperSize = std::uint16_t(paperCode);
    return mode;
}

} // namespace strellis::testing
