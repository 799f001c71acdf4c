// The designer program answers --help and --version on the terminal, without a display.

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

TEST(DesignerProgram, HelpAndVersionNeedNoWindow) {
    const struct {
        const char* option;
        const char* expected;
    } cases[] = {{"--help", "Usage: strellis-designer [PROJECT]"},
                 {"-h", "Usage: strellis-designer [PROJECT]"},
                 {"--version", "strellis-designer " STRELLIS_VERSION}};
    for (const auto& c : cases) {
        QProcess designer;
        // No display and no platform: a window could not open, so the answer cannot need one.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        designer.setProcessEnvironment(environment);
        designer.start(QStringLiteral(STRELLIS_BINARY_DIR "/src/design/strellis-designer"),
                       {QString::fromLatin1(c.option)});
        ASSERT_TRUE(designer.waitForFinished(60000)) << c.option;
        EXPECT_EQ(designer.exitStatus(), QProcess::NormalExit) << c.option;
        EXPECT_EQ(designer.exitCode(), 0) << c.option;
        EXPECT_TRUE(designer.readAllStandardOutput().startsWith(c.expected)) << c.option;
    }
}

} // namespace
