// What the picture libraries say reaches the user only inside our own messages: a damaged
// picture in an old label and files that cannot be written whole on a full disk, through the
// strellis executable.
#include "app/project/label_project.h"
#include "support/process_run.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

using strellis::testing::ProcessResult;
using strellis::testing::RunStrellis;

// The old label's picture element holds only the 8 bytes that open a PNG file.
const QString kCutPicture =
    QStringLiteral(STRELLIS_SOURCE_DIR "/tests/fuzz/corpus/legacy_label/every-kind.kzt");

// Lines of standard error that the program did not write itself.
QStringList ForeignLines(const QString& err, const QString& command) {
    QStringList foreign;
    for (const QString& line : err.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!line.startsWith(QStringLiteral("strellis ") + command) &&
            !line.startsWith(QStringLiteral("QStandardPaths:")))
            foreign.append(line);
    return foreign;
}

TEST(LibraryMessages, ADamagedPictureInAnOldLabelIsNamedByUsNotByLibpng) {
    const ProcessResult info = RunStrellis({"info", kCutPicture});
    ASSERT_EQ(info.status, 0) << info.err.toStdString();
    EXPECT_FALSE(info.err.contains(QStringLiteral("libpng"))) << info.err.toStdString();
    EXPECT_EQ(ForeignLines(info.err, QStringLiteral("info")), QStringList())
        << info.err.toStdString();
    EXPECT_TRUE(info.out.contains(QStringLiteral("PNG data are damaged")))
        << info.out.toStdString();

    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("p.kzt7"));
    const ProcessResult convert = RunStrellis({"convert", kCutPicture, project});
    EXPECT_EQ(convert.status, 0) << convert.err.toStdString();
    EXPECT_FALSE(convert.err.contains(QStringLiteral("libpng"))) << convert.err.toStdString();
    EXPECT_TRUE(convert.err.contains(QStringLiteral("PNG data are damaged")))
        << convert.err.toStdString();
}

// Runs strellis with files limited to `maxBytes`: a write past it fails as on a full disk.
ProcessResult RunWithFileLimit(const QStringList& args, rlim_t maxBytes) {
    QProcess process;
    process.setChildProcessModifier([maxBytes] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{maxBytes, maxBytes};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    process.start(QStringLiteral(STRELLIS_BINARY_DIR "/src/app/strellis"), args);
    process.waitForFinished(120000);
    ProcessResult result;
    result.status = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

TEST(LibraryMessages, AFullDiskIsReportedInOurWordsForEveryPictureFormat) {
    QTemporaryDir dir;
    strellis::app::TLabelProject label;
    label.New();
    const QString project = dir.filePath(QStringLiteral("p.kzt7"));
    label.SaveProjectToFile(project);
    for (const char* format : {"png", "tif", "jpg", "bmp", "gif"}) {
        const QString out = dir.filePath(QString::fromLatin1(format));
        const ProcessResult r = RunWithFileLimit(
            {"export", project, "-o", out, "--format", format, "--mode", "page", "--dpi", "300"},
            4096);
        EXPECT_EQ(r.status, 1) << format << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Cannot write")))
            << format << ": " << r.err.toStdString();
        EXPECT_EQ(ForeignLines(r.err, QStringLiteral("export")), QStringList())
            << format << ": " << r.err.toStdString();
        // Nothing partial is left behind.
        EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList()) << format;
    }
}

} // namespace
