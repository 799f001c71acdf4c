// A label holding one element of every registered class, the 54 gallery shapes included, saved
// and read back in both stream forms, and drawn for a person to look at.
#include "elements_fixture.h"
#include "model/adv_grid.h"
#include "model/barcode_graph.h"
#include "model/gallery.h"
#include "model/image_graph.h"
#include "model/shapes.h"
#include "model/stream/document_stream.h"
#include "model/text_graph.h"
#include "support/barcode_check.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace strellis;
using namespace strellis::testing;

namespace {

void BuildEveryElement(TDocument& doc) {
    doc.PageOptions()->SetLabelWidth(10);
    doc.PageOptions()->SetLabelHeight(8);
    QStringList names = RegisteredGraphClasses();
    names.removeAll("TRootGraph");
    int i = 0;
    for (const QString& name : names) {
        TGraph* g = CreateGraphByClassName(name);
        ASSERT_TRUE(g) << name.toStdString();
        doc.AddGraph(g);
        const double x = 0.1 + (i % 10) * 1.0, y = 0.1 + (i / 10) * 0.95;
        g->SetGraphBounds(true, x, y, 0.8, 0.6, 0);
        if (i % 7 == 3) // turned about its centre
            g->SetGraphBounds(true, x, y, 0.8, 0.6, 30);
        g->Fill().Color = 0x40A0F0u + 0x010203u * uint32_t(i);
        g->Border().Width = 0.01 + 0.001 * i;
        if (auto* text = dynamic_cast<TTextGraph*>(g)) {
            text->SetDrawStyle(ttParagraph);
            text->SetDataValue(QString::fromUtf8("Größe 42 – 标签"));
            text->SetTextFormat("Lot: %-6s!");
            text->SetTextAlignH(TextAlignHCenter);
            text->Font().setItalic(true);
            text->SetPL_FontScale(3);
            text->SetPL_FontReverse(true);
        } else if (auto* image = dynamic_cast<TImageGraph*>(g)) {
            // As a document read back holds it: embedded bytes and the marker value.
            image->SetEmbedPicture(true);
            image->ReadEmbeddedPicture(image->PictureBytes());
            image->SetKeepAspectRatio(true);
        } else if (auto* barcode = dynamic_cast<TBarcodeGraph*>(g)) {
            barcode->BarCode().SetSymbology(barcode::bsCode128);
            barcode->SetDataValue("RT-0042");
            barcode->SetDataType(dtDataTable);
            barcode->SetDataExpression("Code");
        } else if (auto* grid = dynamic_cast<TAdvGrid*>(g)) {
            grid->SetCols(4);
            grid->SetBottomBorder(false);
            grid->SetGraphBounds(true, x, y, 0.8, 0.6, 0);
        } else if (auto* polygon = dynamic_cast<TPointListGraph*>(g)) {
            polygon->AddVertex(0, 0);
            polygon->AddVertex(1, 0.3);
            polygon->AddVertex(0.4, 1);
        }
        ++i;
    }
}

TEST(ElementsRoundTripTest, EveryClassSurvivesBothForms) {
    SetScreenPixelsPerInch(96);
    TDocument doc;
    BuildEveryElement(doc);
    const int count = doc.GraphRoot()->Graphs().Count();
    ASSERT_GE(count, 54 + 4 + 12);

    const QByteArray binary = SaveDocumentToBinary(doc);
    const QByteArray text = SaveDocumentToText(doc);

    TDocument fromBinary;
    LoadDocumentFromBinary(fromBinary, binary);
    EXPECT_EQ(SaveDocumentToBinary(fromBinary), binary);
    TDocument fromText;
    LoadDocumentFromText(fromText, text);
    EXPECT_EQ(SaveDocumentToText(fromText), text);
    // Text keeps 16 significant digits, so only the text of both readings must agree.
    EXPECT_EQ(SaveDocumentToText(fromBinary), text);

    ASSERT_EQ(fromText.GraphRoot()->Graphs().Count(), count);
    for (int i = 0; i < count; ++i) {
        const TGraph* a = doc.GraphRoot()->Graphs()[i];
        const TGraph* b = fromText.GraphRoot()->Graphs()[i];
        EXPECT_EQ(a->ClassName(), b->ClassName());
        EXPECT_DOUBLE_EQ(a->Left(), b->Left()) << a->ClassName().toStdString();
        EXPECT_DOUBLE_EQ(a->Width(), b->Width()) << a->ClassName().toStdString();
        EXPECT_EQ(a->Angle(), b->Angle());
        EXPECT_EQ(a->CtrlHandles().Count(), b->CtrlHandles().Count());
        EXPECT_EQ(a->Fill().Color, b->Fill().Color);
        EXPECT_EQ(a->GetDataValue(), b->GetDataValue()) << a->ClassName().toStdString();
    }
    auto* text2 = dynamic_cast<TTextGraph*>(fromText.GraphRoot()->GraphByName("TTextGraph"));
    ASSERT_TRUE(text2);
    EXPECT_EQ(text2->TextFormat(), "Lot: %-6s!");
    EXPECT_EQ(text2->PL_FontScale(), 3);
    EXPECT_TRUE(text2->Font().italic());

    // Drawn alike before and after.
    const QImage before = RenderDocument(doc, 10, 8, 96);
    const QImage after = RenderDocument(fromText, 10, 8, 96);
    EXPECT_EQ(before, after);
    SaveArtifact(before, "every_element.png");
}

TEST(ElementsRoundTripTest, GalleryShapeComesBackFromItsClass) {
    TDocument doc;
    auto* star = new FiveStar();
    doc.AddGraph(star);
    star->SetGraphBounds(true, 1, 1, 3, 2, 15);
    star->CtrlHandles().Delete(star->CtrlHandles().Count() - 1);
    TDocument back;
    LoadDocumentFromBinary(back, SaveDocumentToBinary(doc));
    auto* read = dynamic_cast<FiveStar*>(back.GraphRoot()->Graphs()[0]);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->DrawProc(), star->DrawProc());
    EXPECT_EQ(read->CtrlHandles().Count(), 14);
    EXPECT_EQ(read->Angle(), 15);
}

TEST(ElementsRoundTripTest, UnknownElementClassIsRefused) {
    TDocument doc;
    doc.AddGraph(new Pentagon());
    QByteArray text = SaveDocumentToText(doc);
    text.replace("object Pentagon", "object Octagon");
    TDocument back;
    try {
        LoadDocumentFromText(back, text);
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("Class Octagon not found"), std::string::npos)
            << e.what();
    }
}

} // namespace
