#include "printing/raw_socket_sender.h"

#include "output/raw_printer.h"

#include <QElapsedTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace strellis::printing {

namespace {

QString Seconds(int ms) {
    const double s = ms / 1000.0;
    return QStringLiteral("%1 second%2").arg(s).arg(s == 1 ? "" : "s");
}

// Waits for `events` on `fd` for at most `ms`; the poll result (0 on time-out).
int WaitFor(int fd, short events, int ms) {
    pollfd p{fd, events, 0};
    int r = 0;
    do
        r = ::poll(&p, 1, std::max(ms, 0));
    while (r < 0 && errno == EINTR);
    return r;
}

} // namespace

TRawSocketSender::TRawSocketSender(int connectTimeoutMs, int writeTimeoutMs)
    : FConnectTimeoutMs(connectTimeoutMs), FWriteTimeoutMs(writeTimeoutMs) {}

TRawSocketSender::~TRawSocketSender() {
    Drop();
}

QString TRawSocketSender::Where() const {
    return QStringLiteral("%1:%2").arg(FHost).arg(FPort);
}

void TRawSocketSender::Drop() {
    if (FSocket >= 0)
        ::close(FSocket);
    FSocket = -1;
}

void TRawSocketSender::Open(const QString& hostName, int port) {
    Drop();
    FHost = hostName;
    FPort = port;
    FSent = 0;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const QByteArray host = hostName.toUtf8();
    const QByteArray service = QByteArray::number(port);
    if (const int r = ::getaddrinfo(host.constData(), service.constData(), &hints, &found); r != 0)
        throw RawPrintError(QStringLiteral("cannot find the printer host '%1' (%2): check the "
                                           "name or give its IP address")
                                .arg(hostName, QString::fromLocal8Bit(gai_strerror(r))));
    QString failure;
    for (addrinfo* a = found; a && FSocket < 0; a = a->ai_next) {
        const int fd =
            ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        int r = ::connect(fd, a->ai_addr, a->ai_addrlen);
        if (r < 0 && errno == EINPROGRESS) {
            if (WaitFor(fd, POLLOUT, FConnectTimeoutMs) == 0) {
                ::close(fd);
                failure = QStringLiteral("the printer at %1 did not answer within %2: check that "
                                         "it is switched on and on the network")
                              .arg(Where(), Seconds(FConnectTimeoutMs));
                continue;
            }
            int soError = 0;
            socklen_t length = sizeof soError;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &length);
            errno = soError;
            r = soError == 0 ? 0 : -1;
        }
        if (r < 0) {
            const int why = errno;
            ::close(fd);
            failure = why == ECONNREFUSED
                          ? QStringLiteral("the printer at %1 refused the connection: check that "
                                           "it is switched on and that the port is right (9100 "
                                           "on most label printers)")
                                .arg(Where())
                          : QStringLiteral("cannot connect to the printer at %1: %2")
                                .arg(Where(), QString::fromLocal8Bit(std::strerror(why)));
            continue;
        }
        FSocket = fd;
    }
    ::freeaddrinfo(found);
    if (FSocket < 0)
        throw RawPrintError(failure.isEmpty()
                                ? QStringLiteral("cannot connect to the printer at %1").arg(Where())
                                : failure);
}

void TRawSocketSender::Write(const QByteArray& bytes) {
    if (FSocket < 0)
        throw RawPrintError(QStringLiteral("the connection to the printer is not open"));
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::send(FSocket, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n > 0) {
            done += n;
            FSent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (WaitFor(FSocket, POLLOUT, FWriteTimeoutMs) == 0) {
                Drop();
                throw RawPrintError(
                    QStringLiteral("the printer at %1 took no data for %2 (after %3 bytes): check "
                                   "that it is ready (paper, ribbon, head closed, no error "
                                   "light) and print again")
                        .arg(Where(), Seconds(FWriteTimeoutMs))
                        .arg(FSent));
            }
            continue;
        }
        const int why = errno;
        Drop();
        throw RawPrintError(QStringLiteral("the printer at %1 closed the connection after %2 "
                                           "bytes (%3): the label job is incomplete")
                                .arg(Where())
                                .arg(FSent)
                                .arg(QString::fromLocal8Bit(std::strerror(why))));
    }
}

void TRawSocketSender::Close() {
    if (FSocket < 0)
        return;
    // Every byte is received once none waits for the printer's acknowledgement.
    QElapsedTimer timer;
    timer.start();
    int unacknowledged = 0;
    while (::ioctl(FSocket, SIOCOUTQ, &unacknowledged) == 0 && unacknowledged > 0) {
        if (timer.elapsed() > FWriteTimeoutMs) {
            Drop();
            throw RawPrintError(QStringLiteral("the printer at %1 did not take the last %2 bytes "
                                               "within %3: check that it is ready and print again")
                                    .arg(Where())
                                    .arg(unacknowledged)
                                    .arg(Seconds(FWriteTimeoutMs)));
        }
        ::usleep(10000);
    }
    ::shutdown(FSocket, SHUT_WR);
    Drop();
}

namespace {

// A label printer's connection over a raw TCP socket.
class TSocketLink : public output::TRawPrinterLink {
public:
    TSocketLink(const QString& host, int port, int timeoutMs) : FSender(timeoutMs, timeoutMs) {
        FSender.Open(host, port);
    }
    void Write(const QByteArray& bytes) override { FSender.Write(bytes); }
    void Close() override { FSender.Close(); }

private:
    TRawSocketSender FSender;
};

} // namespace

void UseRawSocketLinks() {
    output::SetRawLinkFactory([](const QString& host, int port, int timeoutMs) {
        return std::unique_ptr<output::TRawPrinterLink>(
            std::make_unique<TSocketLink>(host, port, timeoutMs));
    });
}

} // namespace strellis::printing
