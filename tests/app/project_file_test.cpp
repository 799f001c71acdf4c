// The project file: container layout, settings, tables, versions and damaged files.
#include "app/project/compound_file.h"
#include "app/project/project_file.h"
#include "app/project/zlib_stream.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace strellis::app;
using namespace strellis::data;

namespace {

ProjectContents InnerProject() {
    ProjectContents contents;
    contents.DocumentText = QByteArray("object TDocument\r\n  Name = 'Label'\r\nend\r\n");
    contents.DataFrom = dfInner;
    contents.Table.SetColCount(4);
    contents.Table.SetRowCount(4);
    contents.Table.SetCell(1, 0, "Name");
    contents.Table.SetCell(2, 0, "EAN");
    contents.Table.SetCell(3, 0, "Qty");
    contents.Table.SetCell(1, 1, QString::fromUtf8("Zoë Ångström"));
    contents.Table.SetCell(2, 1, "4006381333931");
    contents.Table.SetCell(3, 1, "2");
    contents.Table.SetCell(1, 2, QString::fromUtf8("東京"));
    contents.Table.SetCell(3, 3, "-1");
    contents.QuantityCtrlCol = 3;
    contents.Table.QuantityCtrlCol = 3;
    return contents;
}

// Names in the container as python3-olefile (an independent reader) lists them, with the
// inflated size of each zlib stream.
QStringList OleListing(const QString& path) {
    const QString script = QStringLiteral(
        "import olefile, sys, zlib\n"
        "ole = olefile.OleFileIO(sys.argv[1])\n"
        "for entry in sorted(ole.listdir(streams=True, storages=True)):\n"
        "    name = '/'.join(entry)\n"
        "    if ole.get_type(entry) == olefile.STGTY_STREAM and "
        "name.endswith(('Document.dat','Data/Data.dat')):\n"
        "        name += ' inflated=%d' % len(zlib.decompress(ole.openstream(entry).read()))\n"
        "    print(name)\n");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    python.waitForFinished(30000);
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

class ProjectFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Path(const QString& name) const { return dir.filePath(name); }
};

TEST_F(ProjectFile, InnerTableRoundTripsAndIsAStandardContainer) {
    const ProjectContents saved = InnerProject();
    const QString path = Path("inner.kzt7");
    WriteProjectFile(path, saved);

    const ProjectContents read = ReadProjectFile(path);
    EXPECT_EQ(read.DocumentText, saved.DocumentText);
    EXPECT_EQ(read.DataFrom, dfInner);
    EXPECT_EQ(read.QuantityCtrlCol, 3);
    EXPECT_TRUE(read.HasTable);
    EXPECT_TRUE(read.Table == saved.Table);
    EXPECT_EQ(read.VersionText, "7.85.7094.842");

    const QByteArray grid = saved.Table.SaveGridStream();
    EXPECT_EQ(
        OleListing(path),
        QStringList({"Data", QStringLiteral("Data/Data.dat inflated=%1").arg(grid.size()),
                     "Data/DataSetting.dat",
                     QStringLiteral("Document.dat inflated=%1").arg(saved.DocumentText.size()),
                     "Version.dat"}));
}

TEST_F(ProjectFile, LinkedAndDatabaseSettingsSurviveWithoutData) {
    ProjectContents linked = InnerProject();
    linked.DataFrom = dfLink;
    linked.Setting.FileName = "/data/Adressen März.csv";
    linked.Setting.ExFileName = "Sheet1";
    WriteProjectFile(Path("link.kzt7"), linked);
    const ProjectContents readLink = ReadProjectFile(Path("link.kzt7"));
    EXPECT_EQ(readLink.DataFrom, dfLink);
    EXPECT_EQ(readLink.Setting.FileName, linked.Setting.FileName);
    EXPECT_EQ(readLink.Setting.ExFileName, "Sheet1");
    EXPECT_FALSE(readLink.HasTable);
    EXPECT_FALSE(OleListing(Path("link.kzt7")).join(' ').contains("Data.dat inflated"));

    ProjectContents database = InnerProject();
    database.DataFrom = dfDatabase;
    database.Setting.Connection = "Driver=QPSQL;Server=db;User=app;Password=s3cret;Database=labels";
    database.Setting.SQL = "SELECT *\r\nFROM items";
    WriteProjectFile(Path("db.kzt7"), database);
    const ProjectContents readDb = ReadProjectFile(Path("db.kzt7"));
    EXPECT_EQ(readDb.DataFrom, dfDatabase);
    EXPECT_EQ(readDb.Setting.SQL, "SELECT *  FROM items");
    // The password is never stored; the rest of the connection string is.
    EXPECT_EQ(readDb.Setting.Connection, "Driver=QPSQL;Server=db;User=app;Database=labels");
    QFile raw(Path("db.kzt7"));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_FALSE(raw.readAll().contains("s3cret"));
    EXPECT_EQ(ConnectionWithPassword(readDb.Setting.Connection, "pw"),
              "Driver=QPSQL;Server=db;User=app;Database=labels;Password=pw");
}

TEST_F(ProjectFile, HandMadeContainerOpens) {
    // A project assembled stream by stream: odd key spacing and case, the older grid
    // layout selected by a version below "7.4".
    const QString path = Path("handmade.kzt7");
    {
        auto root = TStgStorageWriter::CreateFile(path);
        root->WriteStream("Version.dat", "Tavik Strellis\r\n7.3.0.1\r\nAnything\r\n");
        root->WriteStream("DOCUMENT.DAT", ZlibCompress("doc"));
        auto data = root->CreateStorage("data");
        data->WriteStream(
            "DataSetting.dat",
            "; comment\r\n\r\n[Setting]\r\n  quantityctrlcol=2  \r\ndatafrom = DFINNER\r\n");
        const QString grid =
            QStringLiteral("3,2\r\ncw 0,50\r\n1,0,A\r\n2,0,B\r\n1,1,x\r\n2,1,y\r\n");
        data->WriteStream(
            "Data.dat",
            ZlibCompress(QByteArray(reinterpret_cast<const char*>(grid.utf16()), grid.size() * 2)));
        data->Commit();
        data.reset();
        root->Commit();
    }
    const ProjectContents read = ReadProjectFile(path);
    EXPECT_EQ(read.DocumentText, "doc");
    EXPECT_EQ(read.DataFrom, dfInner);
    EXPECT_EQ(read.QuantityCtrlCol, 2);
    EXPECT_EQ(read.Table.Cell(2, 1), "y");
    EXPECT_EQ(read.VersionText, "7.3.0.1");
}

TEST_F(ProjectFile, VersionTextChoosesTheGridLoader) {
    // Plain string comparison with "7.4": "10.0" counts as older.
    for (const auto& [version, older] :
         {std::pair{"7.3.0.1", true}, std::pair{"10.0", true}, std::pair{"8.0", false},
          std::pair{"7.85.7094.842", false}}) {
        ProjectContents contents = InnerProject();
        contents.VersionText = version;
        WriteProjectFile(Path("v.kzt7"), contents);
        if (older) {
            // Our current grid stream is not the older text layout: reading it that way fails.
            EXPECT_THROW(ReadProjectFile(Path("v.kzt7")), ProjectError) << version;
        } else {
            EXPECT_TRUE(ReadProjectFile(Path("v.kzt7")).Table == contents.Table) << version;
        }
    }
}

TEST_F(ProjectFile, MisspelledSourceOpensDocumentWithoutData) {
    const QString path = Path("misspelled.kzt7");
    auto root = TStgStorageWriter::CreateFile(path);
    root->WriteStream("Version.dat", "Tavik Strellis\r\n7.85.7094.842\r\nx\r\n");
    root->WriteStream("Document.dat", ZlibCompress("doc"));
    auto data = root->CreateStorage("Data");
    data->WriteStream("DataSetting.dat",
                      "[Setting]\r\nQuantityCtrlCol = x\r\nDataFrom = dfInnr\r\n");
    data->WriteStream("Data.dat", ZlibCompress(InnerProject().Table.SaveGridStream()));
    data->Commit();
    data.reset();
    root->Commit();
    root.reset();
    const ProjectContents read = ReadProjectFile(path);
    EXPECT_EQ(read.DocumentText, "doc");
    EXPECT_FALSE(read.DataFrom.has_value());
    EXPECT_FALSE(read.HasTable);
    EXPECT_EQ(read.QuantityCtrlCol, -1);
}

TEST_F(ProjectFile, DamagedProjectsGiveClearErrors) {
    // Not a compound file at all.
    QFile text(Path("plain.kzt7"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("just some text\n");
    text.close();
    EXPECT_THROW(ReadProjectFile(Path("plain.kzt7")), UnsupportedProjectFormat);
    EXPECT_THROW(ReadProjectFile(Path("missing.kzt7")), UnsupportedProjectFormat);

    struct Case {
        const char* name;
        QByteArray version;
        std::optional<QByteArray> document;
        QByteArray expectedText;
    };
    // Inflates to 8 MiB; read below with a 1 MiB limit.
    const QByteArray bomb = ZlibCompress(QByteArray(8 * 1024 * 1024, 'a'));
    const Case cases[] = {
        {"noversion", {}, ZlibCompress("doc"), "Version.dat"},
        {"shortversion", "Tavik Strellis\r\n7.85", ZlibCompress("doc"), "version"},
        {"nodocument", "Tavik Strellis\r\n7.85\r\nx\r\n", std::nullopt, "Document.dat"},
        {"brokenzlib", "Tavik Strellis\r\n7.85\r\nx\r\n", QByteArray("\x78\x9c garbage"),
         "damaged"},
        {"truncatedzlib", "Tavik Strellis\r\n7.85\r\nx\r\n",
         ZlibCompress(QByteArray(5000, 'q')).left(20), "end too early"},
        {"bomb", "Tavik Strellis\r\n7.85\r\nx\r\n", bomb, "size limit"},
    };
    for (const Case& c : cases) {
        const QString path = Path(QString::fromLatin1(c.name) + ".kzt7");
        {
            auto root = TStgStorageWriter::CreateFile(path);
            if (!c.version.isEmpty())
                root->WriteStream("Version.dat", c.version);
            if (c.document)
                root->WriteStream("Document.dat", *c.document);
            root->Commit();
        }
        try {
            ReadProjectFile(path, 1024 * 1024);
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const ProjectError& error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(c.expectedText))
                << c.name << ": " << error.what();
        }
    }
}

TEST_F(ProjectFile, FailedSaveKeepsThePreviousFile) {
    const QString path = Path("keep.kzt7");
    WriteProjectFile(path, InnerProject());
    QFile original(path);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();
    // Block the place where the new file is written first.
    ASSERT_TRUE(
        QDir(dir.path())
            .mkpath(
                QStringLiteral(".keep.kzt7.saving-%1").arg(QCoreApplication::applicationPid())));
    ProjectContents changed = InnerProject();
    changed.Table.SetCell(1, 1, "changed");
    EXPECT_THROW(WriteProjectFile(path, changed), ProjectError);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), before);
}

TEST(CompoundFile, ElementNamesAreChecked) {
    EXPECT_THROW(CheckElementName(""), CompoundFileError);
    try {
        CheckElementName(QString(32, 'n'));
        FAIL();
    } catch (const CompoundFileError& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  "The specified name is greater than 31 characters\r\n'" + QString(32, 'n') + "'");
    }
    EXPECT_NO_THROW(CheckElementName(QString(31, 'n')));
}

} // namespace
