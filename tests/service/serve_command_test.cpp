// strellis serve as a user runs it: the executable on a local port, stopped by SIGTERM, and the
// options it refuses.
#include "support/process_run.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <httplib.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

namespace {

using strellis::testing::ProcessResult;
using strellis::testing::RunStrellis;

const QString kStrellis = QStringLiteral(STRELLIS_BINARY_DIR "/src/app/strellis");

// A port no one listens on now.
int FreePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(s);
    return ntohs(address.sin_port);
}

class ServeCommand : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("templates"))));
        ASSERT_TRUE(QFile::copy(QStringLiteral(STRELLIS_SOURCE_DIR "/examples/price-labels.kzt7"),
                                dir.filePath(QStringLiteral("templates/price-labels.kzt7"))));
        Environment = {QStringLiteral("XDG_DATA_HOME=") + dir.filePath(QStringLiteral("data"))};
    }
    QString Templates() const { return dir.filePath(QStringLiteral("templates")); }

    QTemporaryDir dir;
    QStringList Environment;
};

TEST_F(ServeCommand, ServesUntilSigtermAndThenStops) {
    const int port = FreePort();
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    process.setProcessEnvironment(environment);
    process.start(kStrellis,
                  {QStringLiteral("serve"), QStringLiteral("--templates"), Templates(),
                   QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(port)});
    ASSERT_TRUE(process.waitForStarted());
    QByteArray out;
    while (!out.contains("Serving") && process.waitForReadyRead(60000))
        out += process.readAllStandardOutput();
    ASSERT_TRUE(out.contains(QStringLiteral("127.0.0.1:%1").arg(port).toUtf8()))
        << out.toStdString() << process.readAllStandardError().toStdString();

    httplib::Client client("127.0.0.1", port);
    const auto health = client.Get("/v1/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    // The tests' print system has no printers: a job is refused and says so.
    const auto job = client.Post("/v1/jobs", R"({"template":"price-labels","printer":"Any"})",
                                 "application/json");
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status, 422);
    EXPECT_NE(job->body.find("the printers are none"), std::string::npos) << job->body;

    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(process.readAllStandardError().contains("stopped"));
    EXPECT_TRUE(QFile::exists(
        dir.filePath(QStringLiteral("data/Tavik Strellis/Strellis/print-log.sqlite"))));
}

TEST_F(ServeCommand, RefusesWhatItCannotServeSafely) {
    const QString listen = QStringLiteral("0.0.0.0:%1").arg(FreePort());
    struct Case {
        QStringList args;
        QStringList environment;
        int status;
        QString message;
    };
    const QList<Case> cases = {
        {{}, {}, 2, "--templates FOLDER"},
        {{"--templates", Templates(), "--listen", "localhost"}, {}, 2, "--listen needs"},
        {{"--templates", Templates(), "--listen", "127.0.0.1:70000"}, {}, 2, "--listen needs"},
        {{"--templates", dir.filePath("none")}, {}, 1, "does not exist"},
        {{"--templates", Templates(), "--listen", listen}, {}, 1, "must send a token"},
        {{"--templates", Templates(), "--listen", listen, "--token-file", dir.filePath("none")},
         {},
         1,
         "cannot read the token file"},
        // A token on the command line would show in the process list: there is no such option.
        {{"--templates", Templates(), "--token", "abc"}, {}, 2, "unknown option '--token'"},
        {{"--templates", Templates(), "--workers", "0"}, {}, 2, "--workers needs"},
    };
    for (const Case& c : cases) {
        const ProcessResult r =
            RunStrellis(QStringList{QStringLiteral("serve")} + c.args, Environment + c.environment);
        EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
}

} // namespace
