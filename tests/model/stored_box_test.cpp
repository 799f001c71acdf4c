// A shape read from a document without stored handles takes the stored box: its handles are
// fitted from the constructor's box to the stored one.
#include "model/document.h"
#include "model/rect_shapes.h"
#include "model/root_graph.h"
#include "model/stream/document_stream.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace strellis;

namespace {

// The extent of the handles that outline the shape (the floating rotate handle left out).
QRectF HandleBox(const TGraph& graph) {
    double right = 0, bottom = 0;
    for (const auto& h : graph.CtrlHandles()) {
        if (h->Kind == pkRotate)
            continue;
        right = std::max(right, h->X);
        bottom = std::max(bottom, h->Y);
    }
    return QRectF(0, 0, right, bottom);
}

TEST(StoredBox, HandlesFollowTheStoredBoxWhenNoneAreStored) {
    TDocument original;
    auto* rect = new TRectangle();
    original.AddGraph(rect);
    rect->SetGraphBounds(true, 10, 12, 59.5, 34.1, 0);
    const QByteArray text = SaveDocumentToText(original);
    QByteArray bare = QString::fromUtf8(text)
                          .remove(QRegularExpression(
                              QStringLiteral("\\n\\s*CtrlHandles = <(?:>|\\s*item.*?end>)"),
                              QRegularExpression::DotMatchesEverythingOption))
                          .toUtf8();
    ASSERT_FALSE(bare.contains("CtrlHandles")) << bare.constData();

    for (const QByteArray& form : {text, bare}) {
        TDocument doc;
        LoadDocumentFromText(doc, form);
        ASSERT_EQ(doc.GraphRoot()->Graphs().Count(), 1);
        const TGraph& read = *doc.GraphRoot()->GetChildren().front();
        EXPECT_NEAR(read.Width(), 59.5, 1e-4);
        EXPECT_NEAR(read.Height(), 34.1, 1e-4);
        const QRectF box = HandleBox(read);
        EXPECT_NEAR(box.width(), 59.5, 1e-3) << (form == bare ? "without handles" : "stored");
        EXPECT_NEAR(box.height(), 34.1, 1e-3) << (form == bare ? "without handles" : "stored");
        EXPECT_NEAR(read.Left(), 10, 1e-4);
        EXPECT_NEAR(read.Top(), 12, 1e-4);
    }
}

} // namespace
