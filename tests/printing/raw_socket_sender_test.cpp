// Raw socket printing against listeners on this machine: one that reads everything, one that
// accepts and never reads, and a port nobody listens on.

#include "printing/raw_socket_sender.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <thread>

namespace strellis::printing {
namespace {

QByteArray RandomBytes(qsizetype size) {
    QByteArray bytes(size, '\0');
    QRandomGenerator generator(17);
    for (char& b : bytes)
        b = static_cast<char>(generator.bounded(256));
    return bytes;
}

// More than the kernel buffers of both ends hold, so that the sender has to wait for the
// listener to read.
TEST(RawSocketSender, ListenerReceivesEveryByte) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QByteArray data = RandomBytes(24 * 1024 * 1024);
    std::string failure;
    std::thread sending([&] {
        try {
            TRawSocketSender sender(5000, 5000);
            sender.Open(QStringLiteral("127.0.0.1"), server.serverPort());
            // In pieces, as labels are sent.
            for (qsizetype at = 0; at < data.size(); at += 1000003)
                sender.Write(data.mid(at, 1000003));
            sender.Close();
        } catch (const RawPrintError& e) {
            failure = e.what();
        }
    });
    ASSERT_TRUE(server.waitForNewConnection(10000));
    QTcpSocket* peer = server.nextPendingConnection();
    QByteArray received;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 30000) {
        if (!peer->waitForReadyRead(200) && peer->state() != QAbstractSocket::ConnectedState)
            break;
        received += peer->readAll();
        if (received.size() >= data.size() && peer->state() != QAbstractSocket::ConnectedState)
            break;
    }
    received += peer->readAll();
    sending.join();
    EXPECT_EQ(failure, "");
    EXPECT_EQ(received.size(), data.size());
    EXPECT_TRUE(received == data);
}

// A printer that takes the connection and then nothing more: the write time-out ends the job
// with a message instead of waiting for ever.
TEST(RawSocketSender, ListenerThatNeverReadsTimesOut) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    TRawSocketSender sender(2000, 500);
    sender.Open(QStringLiteral("127.0.0.1"), server.serverPort());
    ASSERT_TRUE(server.waitForNewConnection(5000));
    QTcpSocket* peer = server.nextPendingConnection(); // held, never read
    ASSERT_NE(peer, nullptr);
    QElapsedTimer timer;
    timer.start();
    try {
        const QByteArray block = RandomBytes(1024 * 1024);
        for (int i = 0; i < 64; ++i)
            sender.Write(block);
        sender.Close();
        FAIL() << "64 MB went to a listener that reads nothing";
    } catch (const RawPrintError& e) {
        const QString message = QString::fromUtf8(e.what());
        EXPECT_TRUE(message.contains(QStringLiteral("took no data for 0.5 seconds")) ||
                    message.contains(QStringLiteral("did not take the last")))
            << e.what();
        EXPECT_TRUE(message.contains(QStringLiteral("127.0.0.1:%1").arg(server.serverPort())))
            << e.what();
    }
    EXPECT_LT(timer.elapsed(), 20000);
}

TEST(RawSocketSender, ClosedPortIsRefusedWithAMessage) {
    quint16 port = 0;
    {
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        port = server.serverPort();
    }
    TRawSocketSender sender(2000, 2000);
    try {
        sender.Open(QStringLiteral("127.0.0.1"), port);
        FAIL() << "connected to a closed port";
    } catch (const RawPrintError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("refused the connection")))
            << e.what();
    }
    EXPECT_THROW(sender.Write("^XA^XZ"), RawPrintError);
}

} // namespace
} // namespace strellis::printing
