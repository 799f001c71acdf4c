// Text element: stretched glyph outlines, paragraph layout, format patterns, fonts and the
// redraw bounds.
#include "model/text_graph.h"

#include "elements_fixture.h"
#include "model/shapes.h"

#include <gtest/gtest.h>

using namespace strellis;
using namespace strellis::testing;

namespace {

class TextGraphTest : public ::testing::Test {
protected:
    void SetUp() override { SetScreenPixelsPerInch(96); }
    TTextGraph* AddText(double l, double t, double w, double h) {
        auto* text = new TTextGraph();
        doc.AddGraph(text);
        text->SetGraphBounds(false, l, t, w, h, 0);
        return text;
    }
    TDocument doc;
};

TEST_F(TextGraphTest, NewTextElementDefaults) {
    TTextGraph text;
    EXPECT_EQ(text.DataValue(), "Sample Text");
    EXPECT_EQ(text.DataType(), dtConstant);
    EXPECT_EQ(text.DrawStyle(), ttStretch);
    EXPECT_EQ(text.Font().family(), "Verdana");
    EXPECT_EQ(text.Font().pointSize(), 10);
    EXPECT_EQ(text.TextFormat(), "%s");
    EXPECT_TRUE(text.WordWrap());
    EXPECT_EQ(text.Fill().Color, 0u);
    EXPECT_EQ(text.Border().Alpha, 0);
    EXPECT_EQ(text.CtrlHandles().Count(), 14);
    EXPECT_EQ(text.PL_FontIndex(), QChar('1'));
}

TEST_F(TextGraphTest, StretchFillsTheBoxWhateverItsProportions) {
    TTextGraph* text = AddText(0.1, 0.1, 1, 1);
    for (auto [w, h] : {std::pair{4.0, 1.0}, {8.0, 1.0}, {0.5, 3.0}, {2.0, 2.0}}) {
        text->SetGraphBounds(false, 0.1, 0.1, w, h, 0);
        RenderDocument(doc, 9, 4);
        const TFloatRect b = text->GetTextBounds();
        EXPECT_NEAR(b.Left, 0, 1e-3 * w) << w << "x" << h;
        EXPECT_NEAR(b.Top, 0, 1e-3 * h);
        EXPECT_NEAR(b.Right, w, 1e-3 * w);
        EXPECT_NEAR(b.Bottom, h, 1e-3 * h);
    }
}

TEST_F(TextGraphTest, StretchScalesGlyphsWithTheBoxAndIgnoresTheFormat) {
    TTextGraph* text = AddText(0, 0, 4, 1);
    text->SetTextFormat("Lot: %s");
    RenderDocument(doc, 9, 2);
    const QPainterPath narrow = text->TextPath().ToQ();
    text->SetGraphBounds(false, 0, 0, 8, 1, 0);
    RenderDocument(doc, 9, 2);
    const QPainterPath wide = text->TextPath().ToQ();
    ASSERT_EQ(narrow.elementCount(), wide.elementCount());
    ASSERT_GT(narrow.elementCount(), 20);
    for (int i = 0; i < narrow.elementCount(); i += 7) {
        EXPECT_NEAR(wide.elementAt(i).x, 2 * narrow.elementAt(i).x, 1e-3);
        EXPECT_NEAR(wide.elementAt(i).y, narrow.elementAt(i).y, 1e-4);
    }
}

TEST_F(TextGraphTest, NewTextDrawsBlackOverItsWholeBox) {
    TTextGraph* text = AddText(0.5, 0.5, 2, 1);
    const QImage image = RenderDocument(doc, 3, 2);
    const auto ink = InkBounds(image);
    ASSERT_TRUE(ink);
    EXPECT_NEAR(ink->left(), 48, 2);
    EXPECT_NEAR(ink->top(), 48, 2);
    EXPECT_NEAR(ink->right(), 48 + 192, 3);
    EXPECT_NEAR(ink->bottom(), 48 + 96, 3);
    (void)text;
}

TEST_F(TextGraphTest, ParagraphRightAlignedWithoutWrapEndsAtTheRightEdge) {
    TTextGraph* text = AddText(1, 0.2, 0.5, 0.5);
    text->SetDrawStyle(ttParagraph);
    text->SetWordWrap(false);
    text->SetTextAlignH(TextAlignRight);
    text->SetDataValue("A rather long line of text");
    RenderDocument(doc, 4, 1);
    const TFloatRect b = text->GetTextBounds();
    EXPECT_LT(b.Left, 0);
    EXPECT_NEAR(b.Right, 0.5, 0.05);
    // The redraw area takes in the text left of the box.
    EXPECT_LT(text->GetRedrawBounds().Left, 1 + b.Left + 0.01);
}

TEST_F(TextGraphTest, ParagraphTwoLinesCentredVertically) {
    TTextGraph* text = AddText(0.2, 0.2, 2, 2);
    text->SetDrawStyle(ttParagraph);
    text->SetTextAlignV(TextAlignVCenter);
    text->SetTextAlignH(TextAlignHCenter);
    text->SetDataValue("first\nsecond");
    const QImage image = RenderDocument(doc, 3, 3);
    const TFloatRect b = text->GetTextBounds();
    EXPECT_NEAR((b.Top + b.Bottom) / 2, 1.0, 0.02);
    EXPECT_NEAR((b.Left + b.Right) / 2, 1.0, 0.05);
    // Two lines: taller than one line of the same font.
    text->SetDataValue("first");
    RenderDocument(doc, 3, 3);
    EXPECT_GT(b.Height(), 1.8 * text->GetTextBounds().Height());
    (void)image;
}

TEST_F(TextGraphTest, ParagraphWrapsAtTheBoxWidth) {
    TTextGraph* text = AddText(0.2, 0.2, 1, 2);
    text->SetDrawStyle(ttParagraph);
    text->SetDataValue("several words that cannot fit on one line of one inch");
    RenderDocument(doc, 3, 3);
    const TFloatRect wrapped = text->GetTextBounds();
    EXPECT_LE(wrapped.Right, 1.0 + 1e-3);
    text->SetWordWrap(false);
    RenderDocument(doc, 3, 3);
    const TFloatRect single = text->GetTextBounds();
    EXPECT_GT(single.Right, 1.5);
    EXPECT_GT(wrapped.Height(), 2 * single.Height());
}

TEST_F(TextGraphTest, ParagraphTextGrowsWithTheZoom) {
    TTextGraph* text = AddText(0.1, 0.1, 2.5, 1);
    text->SetDrawStyle(ttParagraph);
    text->SetDataValue("Zoom");
    const auto one = InkBounds(RenderDocument(doc, 3, 1.5, 96, 1));
    const auto two = InkBounds(RenderDocument(doc, 3, 1.5, 96, 2));
    ASSERT_TRUE(one && two);
    EXPECT_NEAR(double(two->width()) / one->width(), 2.0, 0.15);
    EXPECT_NEAR(double(two->height()) / one->height(), 2.0, 0.15);
}

struct FormatCase {
    const char* pattern;
    const char* value;
    const char* expected; // null: the pattern cannot take the value
};

TEST(TextFormatTest, PatternsWithOneStringArgument) {
    const FormatCase cases[] = {
        {"%s", "12", "12"},
        {"Lot: %s", "12", "Lot: 12"},
        {"%5s", "12", "   12"},
        {"%-5s|", "12", "12   |"},
        {"%.4s", "123456", "1234"},
        {"%6.2s", "abc", "    ab"},
        {"%0:s-%0:s", "x", "x-x"},
        {"100%% %s", "x", "100% x"},
        {"no specifier", "x", "no specifier"},
        {"%d", "12", nullptr},
        {"%1:s", "12", nullptr},
        {"%s %x", "1", nullptr},
        {"50%", "x", nullptr},
    };
    for (const FormatCase& c : cases) {
        if (c.expected) {
            EXPECT_EQ(FormatTextValue(c.pattern, c.value), QString(c.expected)) << c.pattern;
        } else {
            EXPECT_THROW(FormatTextValue(c.pattern, c.value), ETextFormatError) << c.pattern;
        }
    }
}

TEST_F(TextGraphTest, FormatFailureLeavesOnlyThatElementUndrawn) {
    auto* rect = new TRectangle();
    doc.AddGraph(rect);
    rect->SetGraphBounds(false, 2, 0.2, 0.5, 0.5, 0);
    rect->Fill().Color = 0;
    TTextGraph* text = AddText(0.2, 0.2, 1.5, 0.5);
    text->SetDrawStyle(ttParagraph);
    text->SetTextFormat("%d units");
    const QImage image = RenderDocument(doc, 3, 1);
    EXPECT_FALSE(text->LastDrawError().isEmpty());
    EXPECT_FALSE(InkBounds(image, QRect(0, 0, 180, 96)));
    EXPECT_TRUE(InkBounds(image, QRect(190, 0, 96, 96)));
    text->SetTextFormat("Lot: %s");
    RenderDocument(doc, 3, 1);
    EXPECT_TRUE(text->LastDrawError().isEmpty());
}

TEST_F(TextGraphTest, EmptyValueDrawsNothingAndAddsNoBounds) {
    TTextGraph* text = AddText(0.2, 0.2, 1, 0.5);
    text->SetDataValue("");
    EXPECT_FALSE(InkBounds(RenderDocument(doc, 2, 1)));
    EXPECT_EQ(text->GetTextBounds(), TFloatRect());
    EXPECT_EQ(text->GetRedrawBounds(), text->TGraph::GetRedrawBounds());
}

TEST_F(TextGraphTest, MissingFontFallsBackForDrawingOnly) {
    TTextGraph* text = AddText(0.2, 0.2, 1, 0.5);
    text->Font().setFamily("No Such Family Strellis");
    EXPECT_NE(text->DrawFamily(), "No Such Family Strellis");
    EXPECT_TRUE(TGPFontFamily::Exists(text->DrawFamily()));
    EXPECT_TRUE(InkBounds(RenderDocument(doc, 2, 1)));
    EXPECT_EQ(text->Font().family(), "No Such Family Strellis");
}

TEST(TextGraphSettings, FontScaleAcceptsOneToSixOnly) {
    TTextGraph text;
    text.SetPL_FontScale(4);
    text.SetPL_FontScale(7);
    EXPECT_EQ(text.PL_FontScale(), 4);
    text.SetPL_FontScale(0);
    EXPECT_EQ(text.PL_FontScale(), 4);
    text.SetPL_FontScale(6);
    EXPECT_EQ(text.PL_FontScale(), 6);
}

TEST(TextGraphSettings, CopyTakesValueFontAndAlignment) {
    TTextGraph a, b;
    a.SetDataValue("copied");
    a.SetDataType(dtDataTable);
    a.SetDataExpression("Price");
    a.Font().setBold(true);
    a.SetTextAlignH(TextAlignRight);
    a.SetTextAlignV(TextAlignBottom);
    b.CopyFrom(&a);
    EXPECT_EQ(b.DataValue(), "copied");
    EXPECT_EQ(b.DataType(), dtDataTable);
    EXPECT_EQ(b.DataExpression(), "Price");
    EXPECT_TRUE(b.Font().bold());
    EXPECT_EQ(b.TextAlignH(), TextAlignRight);
    EXPECT_EQ(b.TextAlignV(), TextAlignBottom);
}

} // namespace
