// strellis info and strellis convert on document stream files.
#include "model/stream/text_form.h"
#include "support/process_run.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using strellis::testing::ProcessResult;
using strellis::testing::RunStrellis;

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString kSample = QStringLiteral(STRELLIS_TEST_DATA "/stream/sample_label.txt");

TEST(StreamCommandLine, InfoShowsLayoutAndTree) {
    const ProcessResult info = RunStrellis({QStringLiteral("info"), kSample});
    ASSERT_EQ(info.status, 0) << info.err.toStdString();
    const QString expectedTree =
        QStringLiteral("Elements: 3\n"
                       "  TRectangle \"Frame\"  box (2, 2) 59.5 x 34.1  angle 0\n"
                       "  TEllipse \"\u00C9tiquette\"  box (10, 5) 20 x 10  angle 30  locked\n"
                       "  TGraph \"Group\"  box (35, 10) 20 x 20  angle 0\n"
                       "    TRegularPolygon \"TRegularPolygon\"  box (0, 0) 20 x 20  angle 0  "
                       "grouped\n");
    EXPECT_TRUE(info.out.startsWith(QStringLiteral("Document stream, text form, unit Millimeter\n"
                                                   "Paper: A4 210 x 297 mm, portrait\n")))
        << info.out.toStdString();
    EXPECT_TRUE(info.out.contains(
        QStringLiteral("Labels: 63.5 x 38.1 mm, 7 rows x 3 columns, gaps 0 x 0, order HLT\n")));
    EXPECT_TRUE(info.out.endsWith(expectedTree)) << info.out.toStdString();
}

TEST(StreamCommandLine, ConvertBothWays) {
    QTemporaryDir dir;
    const QString bin = dir.filePath(QStringLiteral("label.bin"));
    const QString txt = dir.filePath(QStringLiteral("label.txt"));
    ASSERT_EQ(RunStrellis({QStringLiteral("convert"), QStringLiteral("--to-binary"), kSample, bin})
                  .status,
              0);
    const QByteArray binary = ReadAll(bin);
    EXPECT_TRUE(binary.startsWith("TPF0"));
    EXPECT_EQ(binary, strellis::stream::ObjectTextToBinary(ReadAll(kSample)));
    ASSERT_EQ(
        RunStrellis({QStringLiteral("convert"), QStringLiteral("--to-text"), bin, txt}).status, 0);
    // The sample is written the way the text writer writes, so it comes back unchanged.
    EXPECT_EQ(ReadAll(txt), ReadAll(kSample));

    const ProcessResult info = RunStrellis({QStringLiteral("info"), bin});
    EXPECT_EQ(info.status, 0);
    EXPECT_TRUE(info.out.startsWith(QStringLiteral("Document stream, binary form")));
}

TEST(StreamCommandLine, UnreadableFilesGiveTheReadersMessage) {
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.txt"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("object TDocument: TDocument\r\n  object TRootGraph\r\n    object TCircle\r\n"
               "    end\r\n  end\r\nend\r\n");
    file.close();
    const ProcessResult info = RunStrellis({QStringLiteral("info"), bad});
    EXPECT_EQ(info.status, 1);
    EXPECT_TRUE(
        info.err.contains(QStringLiteral("strellis info: %1: Class TCircle not found").arg(bad)))
        << info.err.toStdString();

    const QString out = dir.filePath(QStringLiteral("out.bin"));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write("object TDocument: TDocument\r\n  X = 'open\r\nend\r\n");
    file.close();
    const ProcessResult convert =
        RunStrellis({QStringLiteral("convert"), QStringLiteral("--to-binary"), bad, out});
    EXPECT_EQ(convert.status, 1);
    EXPECT_TRUE(convert.err.contains(
        QStringLiteral("strellis convert: %1: Unterminated string on line 2").arg(bad)))
        << convert.err.toStdString();
    EXPECT_FALSE(QFile::exists(out));

    EXPECT_EQ(RunStrellis({QStringLiteral("info"), dir.filePath(QStringLiteral("none"))}).status,
              1);
    EXPECT_EQ(RunStrellis({QStringLiteral("convert"), QStringLiteral("--to-xml"), bad, out}).status,
              2);
}

} // namespace
