// Network label printer addresses, and raw printing where no link is installed.
#include "output/raw_printer.h"

#include "output/output_job.h"

#include <gtest/gtest.h>

namespace strellis::output {
namespace {

// Each text goes through ParseSocketAddress. Accepted texts must give the host and port shown: a
// missing port gives 9100, the scheme matches in any case, a trailing slash is allowed and the
// brackets of an IPv6 host are dropped. Texts with no host, no double slash, port 0, port 70000 or
// a path are rejected, and the error must contain the trimmed text.
TEST(RawSocketAddress, ReadsHostAndPort) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        int port;
    } cases[] = {
        {"socket://printer", true, "printer", 9100},
        {"socket://10.0.0.5:6101", true, "10.0.0.5", 6101},
        {"SOCKET://zebra.local:9100/", true, "zebra.local", 9100},
        {"socket://[::1]:9101", true, "::1", 9101},
        {"socket://", false, "", 0},
        {"socket:printer", false, "", 0},
        {"socket://printer:0", false, "", 0},
        {"socket://printer:70000", false, "", 0},
        {"socket://printer/queue", false, "", 0},
    };
    for (const Case& c : cases) {
        QString host;
        int port = 0;
        QString error;
        EXPECT_EQ(ParseSocketAddress(QString::fromLatin1(c.text), host, port, error), c.ok)
            << c.text;
        if (c.ok) {
            EXPECT_EQ(host, QString::fromLatin1(c.host)) << c.text;
            EXPECT_EQ(port, c.port) << c.text;
        } else {
            EXPECT_TRUE(error.contains(QString::fromLatin1(c.text).trimmed()))
                << error.toStdString();
        }
    }
}

// An empty factory leaves no link installed, so opening any address must throw OutputError rather
// than connect.
TEST(RawPrinterLink, WithoutAnInstalledLinkTheJobIsRefused) {
    SetRawLinkFactory({});
    EXPECT_THROW(OpenRawLink(QStringLiteral("127.0.0.1"), 9100, 1000), OutputError);
}

} // namespace
} // namespace strellis::output
