// The element kinds' descriptions: each makes an element of its own class, which the document
// stream knows by that name; the insertion modes and capabilities follow from one table; a kind
// registered later is one more description.

#include "model/document.h"
#include "model/element_kinds.h"
#include "model/rect_shapes.h"
#include "model/root_graph.h"
#include "model/stream/document_stream.h"

#include <QSet>
#include <gtest/gtest.h>

#include <memory>

namespace strellis {
namespace {

TEST(ElementKinds, EachDescriptionMakesItsOwnClass) {
    QSet<QString> commands;
    QSet<int> insertTypes;
    for (const TElementKind& kind : ElementKinds()) {
        SCOPED_TRACE(kind.ClassName.toStdString());
        ASSERT_TRUE(kind.Factory);
        const std::unique_ptr<TGraph> made(kind.Factory());
        EXPECT_EQ(made->ClassName(), kind.ClassName);
        EXPECT_TRUE(IsGraphClassRegistered(kind.ClassName));
        const std::unique_ptr<TGraph> byName(CreateGraphByClassName(kind.ClassName));
        ASSERT_NE(byName, nullptr);
        EXPECT_EQ(byName->ClassName(), kind.ClassName);
        EXPECT_EQ(&ElementKindOf(*made), &kind);
        EXPECT_TRUE(kind.Shows(TElementRows::Bounds)) << "every element has a box";
        if (!kind.Command.isEmpty()) {
            EXPECT_FALSE(commands.contains(kind.Command)) << "one command per kind";
            commands.insert(kind.Command);
            EXPECT_FALSE(kind.English.isEmpty());
        }
        if (kind.InsertType != gtInsertGraphClass) {
            EXPECT_FALSE(insertTypes.contains(kind.InsertType)) << "one kind per insert mode";
            insertTypes.insert(kind.InsertType);
            EXPECT_EQ(ElementKindInsertedBy(kind.InsertType), &kind);
        }
    }
    EXPECT_EQ(commands.size(), 9);
    EXPECT_EQ(ElementKindInsertedBy(gtSelect), nullptr);
    EXPECT_EQ(ElementKindInsertedBy(gtInsertGraphClass), nullptr);
}

// What the panel and the editor ask of an element kind instead of testing its type.
TEST(ElementKinds, CapabilitiesFollowTheRowsShown) {
    struct Case {
        const char* cls;
        bool fill, border, font, data;
    };
    const Case cases[] = {
        {"TRectangle", true, true, false, false},   {"TLine", false, true, false, false},
        {"TTextGraph", true, true, true, true},     {"TImageGraph", false, false, false, true},
        {"TBarcodeGraph", false, true, true, true}, {"TAdvGrid", true, true, false, false},
        {"TGraph", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        const TElementKind* kind = FindElementKind(QString::fromLatin1(c.cls).toLower());
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(kind->CanFill(), c.fill);
        EXPECT_EQ(kind->CanBorder(), c.border);
        EXPECT_EQ(kind->CanFont(), c.font);
        EXPECT_EQ(kind->CanData(), c.data);
    }
    // A class without a description of its own (a gallery shape) is an outlined, filled shape.
    const std::unique_ptr<TGraph> star(CreateGraphByClassName(QStringLiteral("FiveStar")));
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(FindElementKind(star->ClassName()), nullptr);
    EXPECT_TRUE(ElementKindOf(*star).CanFill());
    EXPECT_TRUE(ElementKindOf(*star).CanBorder());
}

class TTestTag : public TRectangle {
public:
    QString ClassName() const override { return QStringLiteral("TTestTag"); }
    TGraph* NewInstance() const override { return new TTestTag(); }
};

TEST(ElementKinds, ALaterKindIsOneDescriptionAndTravelsInTheStream) {
    EXPECT_FALSE(IsGraphClassRegistered(QStringLiteral("TTestTag")));
    TElementKind kind;
    kind.ClassName = QStringLiteral("TTestTag");
    kind.Factory = [] { return static_cast<TGraph*>(new TTestTag()); };
    kind.Rows = {TElementRows::Bounds, TElementRows::Fill};
    RegisterElementKind(kind);
    ASSERT_NE(FindElementKind(QStringLiteral("TTestTag")), nullptr);
    EXPECT_TRUE(IsGraphClassRegistered(QStringLiteral("TTestTag")));

    TDocument document;
    TGraph* tag = CreateGraphByClassName(QStringLiteral("TTestTag"));
    ASSERT_NE(tag, nullptr);
    tag->Fill().Color = 0x123456;
    document.AddGraph(tag);
    TDocument reread;
    LoadDocumentFromBinary(reread, SaveDocumentToBinary(document));
    ASSERT_EQ(reread.GraphRoot()->Graphs().Count(), 1);
    TGraph* back = reread.GraphRoot()->Graphs()[0];
    EXPECT_EQ(back->ClassName(), QStringLiteral("TTestTag"));
    EXPECT_NE(dynamic_cast<TTestTag*>(back), nullptr);
    EXPECT_EQ(back->Fill().Color, 0x123456u);
}

} // namespace
} // namespace strellis
