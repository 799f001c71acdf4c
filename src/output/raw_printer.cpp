/*
 * Checks and parses socket printer addresses, and opens raw printer links through one process-wide
 * factory that a program installs. SetRawLinkFactory replaces the stored factory and OpenRawLink
 * calls it, so a program must install a factory before its first network print or the open raises
 * OutputError.
 */
#include "output/raw_printer.h"

#include "output/output_job.h"

#include <QUrl>

namespace strellis::output {

namespace {

// A function-local static, created on first use and shared by every call to SetRawLinkFactory and
// OpenRawLink.
RawLinkFactory& Factory() {
    static RawLinkFactory factory;
    return factory;
}

} // namespace

bool IsSocketAddress(const QString& text) {
    return text.trimmed().startsWith(QLatin1String("socket:"), Qt::CaseInsensitive);
}

bool ParseSocketAddress(const QString& text, QString& host, int& port, QString& error) {
    const QString trimmed = text.trimmed();
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QLatin1String("socket"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty() || (!url.path().isEmpty() && url.path() != QLatin1String("/"))) {
        error = QStringLiteral("'%1' is not a printer address: write socket://HOST or "
                               "socket://HOST:PORT, such as socket://192.168.1.20:9100")
                    .arg(trimmed);
        return false;
    }
    const int number = url.port(kRawPrintPort);
    if (number < 1 || number > 65535) {
        error = QStringLiteral("the port of '%1' must be from 1 to 65535").arg(trimmed);
        return false;
    }
    host = url.host();
    port = number;
    return true;
}

void SetRawLinkFactory(RawLinkFactory factory) {
    Factory() = std::move(factory);
}

std::unique_ptr<TRawPrinterLink> OpenRawLink(const QString& host, int port, int timeoutMs) {
    if (!Factory())
        throw OutputError(QStringLiteral("this program cannot send to network printers; use the "
                                         "strellis command"));
    return Factory()(host, port, timeoutMs);
}

} // namespace strellis::output
