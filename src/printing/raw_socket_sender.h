#pragma once
// Raw printing over TCP (socket://host:port, port 9100 on most label printers): the bytes go
// to the printer as they are, with time-outs on connecting and on writing so that a printer
// that is off or stalled gives a message instead of a hang.

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace strellis::printing {

// A failure to reach or feed the printer, in plain words.
class RawPrintError : public std::runtime_error {
public:
    explicit RawPrintError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

class TRawSocketSender {
public:
    TRawSocketSender(int connectTimeoutMs, int writeTimeoutMs);
    ~TRawSocketSender();
    TRawSocketSender(const TRawSocketSender&) = delete;
    TRawSocketSender& operator=(const TRawSocketSender&) = delete;

    // Connects; raises RawPrintError when the host is unknown, refuses or does not answer.
    void Open(const QString& host, int port);
    // Sends all of `bytes`; raises RawPrintError when the printer takes nothing for the write
    // time-out or drops the connection.
    void Write(const QByteArray& bytes);
    // Ends the stream: waits (up to the write time-out) until the printer has received every
    // byte, then closes; raises RawPrintError when it has not.
    void Close();

    qint64 BytesSent() const { return FSent; }

private:
    QString Where() const;
    void Drop();

    int FConnectTimeoutMs;
    int FWriteTimeoutMs;
    QString FHost;
    int FPort = 0;
    int FSocket = -1;
    qint64 FSent = 0;
};

// Makes network label printers (socket://HOST:PORT) reachable through these sockets; the
// programs call it at start.
void UseRawSocketLinks();

} // namespace strellis::printing
