#pragma once
// Label printers reached over the network (socket://host:port, port 9100 on most): the address
// and the link the raw bytes go through. The programs install the link that opens a real
// socket; without one, raw printing says it is not available.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace strellis::output {

inline constexpr int kRawPrintPort = 9100;

// True when `text` names a raw socket ("socket:..."), whether or not it is well formed.
bool IsSocketAddress(const QString& text);
// Reads "socket://host[:port]" (IPv6 hosts in brackets); false with `error` set when it is not
// one.
bool ParseSocketAddress(const QString& text, QString& host, int& port, QString& error);

// An open connection to a printer. Both calls raise std::runtime_error with a plain message
// when the printer cannot be reached or stops taking data.
class TRawPrinterLink {
public:
    virtual ~TRawPrinterLink() = default;
    virtual void Write(const QByteArray& bytes) = 0;
    // Ends the job once the printer has every byte.
    virtual void Close() = 0;
};

// Opens a link to host:port, waiting at most `timeoutMs` for the printer to answer and, later,
// to take data.
using RawLinkFactory =
    std::function<std::unique_ptr<TRawPrinterLink>(const QString& host, int port, int timeoutMs)>;
void SetRawLinkFactory(RawLinkFactory factory);
// Raises OutputError when no link is installed, or what the link raises.
std::unique_ptr<TRawPrinterLink> OpenRawLink(const QString& host, int port, int timeoutMs);

} // namespace strellis::output
