// Image element: the placeholder, loading files, size rules, embedded pictures in saved
// documents, and files the decoder cannot read.
#include "model/image_graph.h"

#include "elements_fixture.h"
#include "model/stream/document_stream.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace strellis;
using namespace strellis::testing;

namespace {

class ImageGraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetScreenPixelsPerInch(96);
        ASSERT_TRUE(dir.isValid());
        // A real PNG of 300 x 150 pixels: red left half, blue right half.
        QImage picture(300, 150, QImage::Format_RGB32);
        picture.fill(Qt::red);
        for (int y = 0; y < 150; ++y)
            for (int x = 150; x < 300; ++x)
                picture.setPixel(x, y, qRgb(0, 0, 255));
        pngPath = dir.filePath("picture.png");
        ASSERT_TRUE(picture.save(pngPath, "PNG"));
        QFile f(pngPath);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        pngBytes = f.readAll();
    }
    TImageGraph* AddImage(double l, double t, double w, double h) {
        auto* image = new TImageGraph();
        doc.AddGraph(image);
        image->SetGraphBounds(false, l, t, w, h, 0);
        return image;
    }
    QTemporaryDir dir;
    QString pngPath;
    QByteArray pngBytes;
    TDocument doc;
};

TEST_F(ImageGraphTest, NewImageShowsThePlaceholder) {
    TImageGraph* image = AddImage(0.5, 0.5, 1, 1);
    EXPECT_EQ(image->DataValue(), "[No Picture]");
    EXPECT_EQ(image->ImgWidth(), 168);
    EXPECT_EQ(image->ImgHeight(), 122);
    EXPECT_FALSE(image->PictureBytes().isEmpty());
    EXPECT_FALSE(image->EmbedPicture());
    EXPECT_TRUE(image->Transparent());
    // Standard handles, four outline snaps and a whole-element snap.
    ASSERT_EQ(image->CtrlHandles().Count(), 19);
    EXPECT_EQ(image->CtrlHandles()[18]->Kind, pkGraphSnapHandle);
    const QImage drawn = RenderDocument(doc, 2, 2);
    // The placeholder's frame is stretched to the box edges.
    EXPECT_NE(drawn.pixel(49, 96), qRgb(255, 255, 255));
    EXPECT_EQ(drawn.pixel(30, 30), qRgb(255, 255, 255));
}

TEST_F(ImageGraphTest, DataValueLoadsTheFileAndKeepsItsBytes) {
    TImageGraph* image = AddImage(0, 0, 2, 1);
    image->SetDataValue(pngPath);
    EXPECT_EQ(image->ImgWidth(), 300);
    EXPECT_EQ(image->ImgHeight(), 150);
    EXPECT_EQ(image->PictureBytes(), pngBytes);
    const QImage drawn = RenderDocument(doc, 2, 1);
    EXPECT_EQ(drawn.pixel(20, 48), qRgb(255, 0, 0));
    EXPECT_EQ(drawn.pixel(172, 48), qRgb(0, 0, 255));
    // A path that names no file leaves the picture in place.
    image->SetDataValue(dir.filePath("missing.png"));
    EXPECT_EQ(image->ImgWidth(), 300);
    EXPECT_EQ(image->PictureBytes(), pngBytes);
}

TEST_F(ImageGraphTest, OriginalSizeTakesThePixelSize) {
    TImageGraph* image = AddImage(0, 0, 1, 1);
    image->SetDataValue(pngPath);
    image->SetOriginalSize(true);
    EXPECT_DOUBLE_EQ(image->Width(), 3.125);
    EXPECT_DOUBLE_EQ(image->Height(), 1.5625);
    // It cannot be resized.
    image->SetGraphBounds(true, 0, 0, 5, 5, 0);
    EXPECT_DOUBLE_EQ(image->Width(), 3.125);
    EXPECT_DOUBLE_EQ(image->Height(), 1.5625);
}

TEST_F(ImageGraphTest, KeepAspectRatioTakesHeightFromWidth) {
    TImageGraph* image = AddImage(0, 0, 1, 1);
    image->SetDataValue(pngPath);
    image->SetKeepAspectRatio(true);
    EXPECT_DOUBLE_EQ(image->Height(), 0.5);
    image->SetGraphBounds(true, 0, 0, 4, 0.3, 0);
    EXPECT_DOUBLE_EQ(image->Width(), 4);
    EXPECT_DOUBLE_EQ(image->Height(), 2);
}

TEST_F(ImageGraphTest, UndecodableFileGivesAnEmptyPictureWithoutError) {
    const QString bad = dir.filePath("broken.png");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray junk = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, 'x');
    f.write(junk);
    f.close();
    TImageGraph* image = AddImage(0.2, 0.2, 1, 1);
    image->SetKeepAspectRatio(true);
    EXPECT_NO_THROW(image->SetDataValue(bad));
    EXPECT_EQ(image->PictureBytes(), junk);
    EXPECT_EQ(image->ImgWidth(), 0);
    EXPECT_EQ(image->ImgHeight(), 0);
    EXPECT_DOUBLE_EQ(image->Height(), 0);
    EXPECT_FALSE(InkBounds(RenderDocument(doc, 2, 2)));
}

TEST_F(ImageGraphTest, DataTableSourceTurnsEmbeddingOff) {
    TImageGraph image;
    image.SetEmbedPicture(true);
    image.SetDataType(dtScript);
    EXPECT_TRUE(image.EmbedPicture());
    image.SetDataType(dtDataTable);
    EXPECT_FALSE(image.EmbedPicture());
}

TEST_F(ImageGraphTest, EmbeddedPictureSurvivesWithoutTheFile) {
    TImageGraph* image = AddImage(0.25, 0.25, 2, 1);
    image->SetDataValue(pngPath);
    image->SetEmbedPicture(true);
    auto* linked = AddImage(0.25, 1.5, 1, 1);
    linked->SetDataValue(pngPath);
    const QByteArray binary = SaveDocumentToBinary(doc);
    const QByteArray text = SaveDocumentToText(doc);
    ASSERT_TRUE(QFile::remove(pngPath));
    for (int form = 0; form < 2; ++form) {
        TDocument loaded;
        if (form == 0)
            LoadDocumentFromBinary(loaded, binary);
        else
            LoadDocumentFromText(loaded, text);
        ASSERT_EQ(loaded.GraphRoot()->Graphs().Count(), 2);
        auto* embedded = dynamic_cast<TImageGraph*>(loaded.GraphRoot()->Graphs()[0]);
        auto* fromPath = dynamic_cast<TImageGraph*>(loaded.GraphRoot()->Graphs()[1]);
        ASSERT_TRUE(embedded && fromPath);
        EXPECT_EQ(embedded->DataValue(), "[Embeded]");
        EXPECT_TRUE(embedded->EmbedPicture());
        EXPECT_EQ(embedded->PictureBytes(), pngBytes);
        EXPECT_EQ(embedded->ImgWidth(), 300);
        EXPECT_DOUBLE_EQ(embedded->Width(), 2);
        // Without embedding the placeholder stays when the file is gone.
        EXPECT_EQ(fromPath->DataValue(), pngPath);
        EXPECT_EQ(fromPath->ImgWidth(), 168);
        const QImage drawn = RenderDocument(loaded, 3, 3);
        EXPECT_EQ(drawn.pixel(40, 70), qRgb(255, 0, 0));
        EXPECT_EQ(drawn.pixel(200, 70), qRgb(0, 0, 255));
    }
}

TEST_F(ImageGraphTest, LibraryStreamTakesTheBytes) {
    TImageGraph image;
    image.LoadPictureStream(pngBytes);
    EXPECT_EQ(image.PictureBytes(), pngBytes);
    EXPECT_EQ(image.ImgWidth(), 300);
}

} // namespace
