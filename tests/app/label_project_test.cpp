// Label projects saved and opened again through the project file.
#include "app/project/label_project.h"
#include "app/project/project_file.h"
#include "model/barcode_graph.h"
#include "model/document.h"
#include "model/image_graph.h"
#include "model/rect_shapes.h"
#include "model/stream/document_stream.h"
#include "model/text_graph.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace strellis;
using namespace strellis::app;

namespace {

void FillProject(TLabelProject& project, const QString& picturePath) {
    TDocument& document = project.Document();
    auto* text = new TTextGraph();
    document.AddGraph(text);
    text->SetGraphBounds(true, 0.1, 0.1, 1.5, 0.3, 0);
    text->SetDataValue(QString::fromUtf8("Grüße — 東京"));
    text->SetDataType(dtDataTable);
    text->SetDataExpression("Name");
    auto* code = new TBarcodeGraph();
    document.AddGraph(code);
    code->InitializeForInsertion(barcode::bsEan13);
    code->SetGraphBounds(true, 0.1, 0.5, 1.5, 0.8, 30);
    auto* image = new TImageGraph();
    document.AddGraph(image);
    image->LoadPictureFile(picturePath);
    image->SetEmbedPicture(true);
    image->SetGraphBounds(true, 1.7, 0.1, 0.5, 0.5, 0);
    auto* frame = new TRectangle();
    document.AddGraph(frame);
    frame->SetGraphBounds(true, 0, 0, 2, 1.2, 0);

    data::TDataTable& table = project.Table();
    table.SetColCount(4);
    table.SetRowCount(4);
    table.SetCell(1, 0, "Name");
    table.SetCell(2, 0, "Price");
    table.SetCell(3, 0, "Qty");
    table.SetCell(1, 1, QString::fromUtf8("Zoë"));
    table.SetCell(2, 1, "12.50");
    table.SetCell(3, 1, "2");
    table.SetCell(1, 3, QString::fromUtf8("Ελληνικά"));
    project.SetQuantityCtrlCol(3);
}

TEST(LabelProject, DocumentAndTableRoundTrip) {
    QTemporaryDir dir;
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString picturePath = dir.filePath("pic.png");
    ASSERT_TRUE(picture.save(picturePath));

    TLabelProject project;
    FillProject(project, picturePath);
    const QByteArray documentText = SaveDocumentToText(project.Document());
    const QString path = dir.filePath("project.kzt7");
    project.SaveProjectToFile(path);
    ASSERT_TRUE(QFile::remove(picturePath)); // the embedded picture must not need its file

    TLabelProject opened;
    opened.OpenProjectFile(path);
    EXPECT_EQ(opened.QuantityCtrlCol(), 3);
    EXPECT_TRUE(opened.Table() == project.Table());
    EXPECT_EQ(opened.DataFrom(), data::dfInner);
    // Reading an embedded picture marks the image's value "[Embeded]"; from then on the
    // document reads back unchanged.
    opened.SaveProjectToFile(dir.filePath("again.kzt7"));
    TLabelProject again;
    again.OpenProjectFile(dir.filePath("again.kzt7"));
    EXPECT_EQ(SaveDocumentToText(again.Document()).toStdString(),
              SaveDocumentToText(opened.Document()).toStdString());
    EXPECT_TRUE(again.Table() == project.Table());
    const TGraphList& children = opened.Document().GraphRoot()->Graphs();
    ASSERT_EQ(children.Count(), 4);
    auto* image = dynamic_cast<TImageGraph*>(children[2]);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->ImgWidth(), 40);
    EXPECT_FALSE(documentText.isEmpty());
}

TEST(LabelProject, LinkedFileIsReadAgainAndMissingOnesAreSkipped) {
    QTemporaryDir dir;
    const QString csv = dir.filePath("link.csv");
    {
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Name;Code\nfirst;1\nsecond;2\n");
    }
    TLabelProject project;
    project.SetDataFrom(data::dfLink);
    project.Setting().FileName = csv;
    project.SaveProjectToFile(dir.filePath("linked.kzt7"));

    TLabelProject opened;
    opened.OpenProjectFile(dir.filePath("linked.kzt7"));
    EXPECT_EQ(opened.DataFrom(), data::dfLink);
    EXPECT_EQ(opened.Table().Cell(1, 2), "second");
    EXPECT_FALSE(opened.Table().Editable);

    ASSERT_TRUE(QFile::remove(csv));
    TLabelProject withoutFile;
    withoutFile.OpenProjectFile(dir.filePath("linked.kzt7"));
    EXPECT_EQ(withoutFile.Table().RowCount(), 2); // nothing loaded
    EXPECT_EQ(withoutFile.Table().Cell(1, 0), "Data1");
}

TEST(LabelProject, OpensBareDocumentFilesAndRefusesOthers) {
    QTemporaryDir dir;
    TLabelProject project;
    auto* frame = new TRectangle();
    project.Document().AddGraph(frame);
    frame->SetGraphBounds(true, 0.2, 0.2, 1, 0.5, 0);
    SaveToBinFile(project.Document(), dir.filePath("doc.bin"));
    SaveToTextFile(project.Document(), dir.filePath("doc.txt"));
    for (const char* name : {"doc.bin", "doc.txt"}) {
        TLabelProject opened;
        opened.Open(dir.filePath(name));
        EXPECT_EQ(SaveDocumentToText(opened.Document()), SaveDocumentToText(project.Document()))
            << name;
    }
    QFile junk(dir.filePath("junk.kzt7"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a label");
    junk.close();
    TLabelProject opened;
    EXPECT_THROW(opened.Open(dir.filePath("junk.kzt7")), std::exception);
}

} // namespace
