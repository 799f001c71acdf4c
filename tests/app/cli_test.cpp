// The strellis executable: version, help, the shared option conventions and the messages of
// files that cannot be read.
#include "app/project/label_project.h"
#include "model/stream/document_stream.h"
#include "support/process_run.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using strellis::testing::ProcessResult;
using strellis::testing::RunStrellis;

TEST(CommandLine, VersionAndHelp) {
    const ProcessResult version = RunStrellis(QStringList{QStringLiteral("--version")});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.trimmed(), QStringLiteral("strellis 7.85.7094.842"));

    const ProcessResult help = RunStrellis(QStringList{QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("Usage: strellis")));
    EXPECT_TRUE(help.out.contains(QStringLiteral("Exit status: 0 done")));
    EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();

    const ProcessResult bare = RunStrellis({});
    EXPECT_EQ(bare.status, 2);
    EXPECT_TRUE(bare.out.isEmpty());
    EXPECT_TRUE(bare.err.contains(QStringLiteral("Usage: strellis")));

    const ProcessResult wrong = RunStrellis(QStringList{QStringLiteral("frobnicate")});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("unknown command")));
}

TEST(CommandLine, EveryCommandTakesDashHAndExplainsUsageErrors) {
    for (const char* command : {"barcode", "export", "print", "info", "convert", "calibrate"}) {
        for (const char* help : {"-h", "--help"}) {
            const ProcessResult r = RunStrellis({command, help});
            EXPECT_EQ(r.status, 0) << command << " " << help;
            EXPECT_TRUE(r.out.contains("Usage: strellis " + QString::fromLatin1(command)))
                << command;
            EXPECT_TRUE(r.out.contains("Exit status")) << command;
        }
        const ProcessResult bad = RunStrellis({command, "--no-such-option", "x"});
        EXPECT_EQ(bad.status, 2) << command;
        EXPECT_TRUE(bad.err.contains("unknown option '--no-such-option'"))
            << command << ": " << bad.err.toStdString();
    }
}

class CommandLineFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Write(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
};

TEST_F(CommandLineFiles, FilesThatAreNotProjectsNameTheFileAndTheFault) {
    const QString text = Write("notes.kzt7", "just some text\n");
    strellis::app::TLabelProject project;
    project.New();
    const QString good = dir.filePath("good.kzt7");
    project.SaveProjectToFile(good);
    QFile full(good);
    ASSERT_TRUE(full.open(QIODevice::ReadOnly));
    const QString cut = Write("cut.kzt7", full.read(full.size() / 2));
    const QString folder = dir.filePath("folder.kzt7");
    QDir().mkpath(folder);

    struct Case {
        QString file;
        QString message;
    } cases[] = {
        {text, "Unsupported format file!"},
        {cut, "is damaged"},
        {folder, "is a folder"},
        {dir.filePath("missing.kzt7"), "does not exist"},
    };
    for (const Case& c : cases) {
        for (const QStringList& args :
             {QStringList{"info", c.file}, QStringList{"export", c.file, "-o", dir.filePath("o")},
              QStringList{"print", c.file, "--to-file", dir.filePath("p.pdf")}}) {
            const ProcessResult r = RunStrellis(args);
            EXPECT_EQ(r.status, 1) << args.join(' ').toStdString();
            EXPECT_TRUE(r.err.contains(c.message) && r.err.contains(c.file))
                << args.join(' ').toStdString() << ": " << r.err.toStdString();
            // Our own line only: no library diagnostics.
            EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        }
    }
}

TEST_F(CommandLineFiles, ConvertNamesTheFileAndUsesStandardOutput) {
    const QString bad = Write("bad.txt", "object Foo: TBar\n  Left = 'unterminated\n");
    const ProcessResult r = RunStrellis({"convert", "--to-binary", bad, dir.filePath("out.bin")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(bad)) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("out.bin")));

    strellis::app::TLabelProject project;
    project.New();
    const QString doc = dir.filePath("doc.bin");
    strellis::SaveToBinFile(project.Document(), doc);
    const ProcessResult text = RunStrellis({"convert", "--to-text", doc, "-"});
    EXPECT_EQ(text.status, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.startsWith("object ")) << text.out.left(80).toStdString();
}

TEST_F(CommandLineFiles, InfoRoundsLengthsAndNamesTheExamplesPapers) {
    struct Case {
        const char* example;
        const char* paper;
    } cases[] = {{"asset-tags", "Paper: Letter 215.9 x 279.4 mm"},
                 {"shipping-label", "Paper: 4 x 6 in 101.6 x 152.4 mm"},
                 {"price-labels", "Paper: A4 210 x 297 mm"}};
    for (const Case& c : cases) {
        const ProcessResult r = RunStrellis(
            {"info", QStringLiteral(STRELLIS_SOURCE_DIR "/examples/%1.kzt7").arg(c.example)});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(c.paper)) << r.out.toStdString();
        EXPECT_FALSE(r.out.contains("9999")) << r.out.toStdString();
    }
    const ProcessResult shipping =
        RunStrellis({"info", STRELLIS_SOURCE_DIR "/examples/shipping-label.kzt7"});
    EXPECT_TRUE(shipping.out.contains("1 row x 1 column,")) << shipping.out.toStdString();
}

} // namespace
