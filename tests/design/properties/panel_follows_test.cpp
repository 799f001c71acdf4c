// The property panel beside a design surface the user works with the pointer: the rows follow
// every mouse edit, barcode lengths are shown in the document's unit whatever the unit was, a
// barcode drawn at a size keeps it, and no caption is cut short in any interface language.
#include "panel_fixture.h"

#include "design/properties/graph_properties.h"
#include "layout/page_options.h"
#include "model/barcode_graph.h"
#include "model/shapes.h"
#include "output/label_renderer.h"
#include "support/barcode_check.h"
#include "support/pointer_input.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <cmath>

namespace strellis::testing {
namespace {

using namespace barcode;

double PerInch(TUnitType unit) {
    switch (unit) {
    case Millimeter:
        return 25.4;
    case Centimeter:
        return 2.54;
    default:
        return 1.0;
    }
}

// Document coordinates of a length in millimetres (a centimetre document holds millimetres).
double Mm(TUnitType unit, double mm) {
    return unit == Inch ? mm / 25.4 : mm;
}

class PanelFollowsTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    }
    double Value(const QString& caption) {
        bool ok = false;
        const double v = Shown(caption).toDouble(&ok);
        EXPECT_TRUE(ok) << caption.toStdString() << ": " << Shown(caption).toStdString();
        return v;
    }
    // Empties the label, makes it 100 x 60 mm and sets its unit, as a new design in that unit.
    void EmptyLabel(TUnitType unit) {
        editor.SelectAll();
        editor.DeleteSelection();
        editor.SetUnitType(unit);
        Doc().PageOptions()->SetLabelWidth(Mm(unit, 100));
        Doc().PageOptions()->SetLabelHeight(Mm(unit, 60));
        editor.SetDocument(&Doc());
        Settle();
    }
    // Draws a barcode of `symbology` with the insert tool over a box given in millimetres.
    TBarcodeGraph* DrawBarcode(TBarcodeSymbology symbology, QRectF mm) {
        const TUnitType u = editor.UnitType();
        Doc().NewBarcodeSymbology = symbology;
        editor.SetInsertTool(QStringLiteral("TBarcodeGraph"));
        const int before = Doc().GraphRoot()->Graphs().Count();
        Drag(editor, QPointF(Mm(u, mm.left()), Mm(u, mm.top())),
             QPointF(Mm(u, mm.right()), Mm(u, mm.bottom())));
        EXPECT_EQ(Doc().GraphRoot()->Graphs().Count(), before + 1);
        auto* g = dynamic_cast<TBarcodeGraph*>(editor.FocusedGraph());
        EXPECT_NE(g, nullptr);
        return g;
    }
};

// After each pointer gesture, as after a key nudge, the rows show the element's new box and
// angle without reselecting it.
TEST_F(PanelFollowsTest, RowsFollowDragResizeAndTurn) {
    auto* rect = new TRectangle();
    Doc().GraphRoot()->AddGraph(rect);
    rect->SetGraphBounds(false, 20, 20, 30, 16, 0);
    editor.SetScale(2);
    Settle();
    const QPointF on(rect->Left() + 6, rect->Top() + 5); // away from handles and pivot
    Click(editor, on);
    ASSERT_EQ(panel.FocusedGraph(), rect);

    struct Gesture {
        const char* name;
        std::function<void()> act;
        std::function<bool(const TFloatRect&, int)> changed; // from the box and angle before
    };
    const Gesture gestures[] = {
        {"drag", [&] { Drag(editor, on, on + QPointF(7, 4)); },
         [&](const TFloatRect& b, int) { return rect->Left() != b.Left && rect->Top() != b.Top; }},
        {"corner resize",
         [&] {
             const QPointF corner = HandlePos(rect, pkRightBottom);
             Drag(editor, corner, corner + QPointF(6, 5));
         },
         [&](const TFloatRect& b, int) {
             return rect->Width() != b.Width() && rect->Height() != b.Height();
         }},
        {"quarter turn",
         [&] {
             const QPointF handle = HandlePos(rect, pkRotate);
             const TGPPointF c =
                 rect->FromGraphCoord(rect->RotateCenter().X, rect->RotateCenter().Y);
             const QPointF pivot(c.X, c.Y), arm = handle - pivot;
             Drag(editor, handle, pivot + QPointF(-arm.y(), arm.x()), 10);
         },
         [&](const TFloatRect&, int angle) { return rect->Angle() != angle; }},
        {"nudge", [&] { QTest::keyClick(&editor, Qt::Key_Right); },
         [&](const TFloatRect& b, int) { return rect->Left() != b.Left; }},
    };
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(g.name);
        editor.repaint(); // handles take their places when drawn
        const TFloatRect before = rect->Bounds();
        const int angle = rect->Angle();
        g.act();
        Settle();
        ASSERT_TRUE(g.changed(before, angle)) << "the gesture changed nothing";
        EXPECT_EQ(panel.FocusedGraph(), rect);
        EXPECT_NEAR(Value("Left"), rect->Left(), 6e-4);
        EXPECT_NEAR(Value("Top"), rect->Top(), 6e-4);
        EXPECT_NEAR(Value("Width"), rect->Width(), 6e-4);
        EXPECT_NEAR(Value("Height"), rect->Height(), 6e-4);
        EXPECT_EQ(Value("Angle"), rect->Angle());
    }
    EXPECT_NEAR(std::fmod(rect->Angle() + 360, 360), 90, 2);
}

// A barcode drawn with the tool shows its lengths in the document's unit at once, after it is
// drawn, and after the unit changes while it stays selected. The same box drawn in any unit is
// the same symbol, so each length, turned into inches, is the same as in millimetres.
TEST_F(PanelFollowsTest, BarcodeLengthsAreInTheDocumentUnit) {
    const QStringList lengths = {QStringLiteral("Bar Width"),
                                 QStringLiteral("Bar Height"),
                                 QStringLiteral("Bearer Bar Width"),
                                 QStringLiteral("Guard Ba rHeight"),
                                 QStringLiteral("Supplement Left Margin"),
                                 QStringLiteral("Supplement Top Margin")};
    struct Case {
        TBarcodeSymbology symbology;
        TUnitType drawnIn, then;
    };
    const Case cases[] = {
        {bsCode128, Millimeter, Centimeter}, {bsCode128, Inch, Centimeter},
        {bsCode128, Centimeter, Inch},       {bsEan13, Millimeter, Centimeter},
        {bsEan13, Inch, Millimeter},         {bsEan13, Centimeter, Inch},
    };
    const QRectF box(10, 10, 60, 22);             // millimetres
    QHash<int, QHash<QString, double>> reference; // inches, by symbology, from millimetres
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 drawn in unit %2, then unit %3")
                         .arg(SymbologyName(c.symbology))
                         .arg(int(c.drawnIn))
                         .arg(int(c.then))
                         .toStdString());
        EmptyLabel(c.drawnIn);
        TBarcodeGraph* g = DrawBarcode(c.symbology, box);
        ASSERT_NE(g, nullptr);
        const auto inches = [&](TUnitType unit) {
            QHash<QString, double> v;
            for (const QString& row : lengths)
                if (panel.GetFieldIndex(row) >= 0)
                    v[row] = Value(row) / PerInch(unit);
            return v;
        };
        const auto expectSame = [&](const QHash<QString, double>& seen, TUnitType unit,
                                    const char* when) {
            SCOPED_TRACE(when);
            const QHash<QString, double>& ref = reference[c.symbology];
            EXPECT_EQ(QStringList(seen.keys()).size(), QStringList(ref.keys()).size());
            for (auto it = ref.cbegin(); it != ref.cend(); ++it) {
                ASSERT_TRUE(seen.contains(it.key())) << it.key().toStdString();
                // Three decimals are shown: half a unit of the last one either way.
                const double tolerance = 0.01 * it.value() + 0.0005 / PerInch(unit) + 0.0005 / 25.4;
                EXPECT_NEAR(seen[it.key()], it.value(), tolerance) << it.key().toStdString();
            }
        };
        const QHash<QString, double> atInsert = inches(c.drawnIn);
        if (c.drawnIn == Millimeter) {
            reference[c.symbology] = atInsert;
            EXPECT_GE(atInsert.size(), 2);
            EXPECT_GT(atInsert.value(QStringLiteral("Bar Width")), 0);
        }
        expectSame(atInsert, c.drawnIn, "at insert");
        editor.repaint();
        Settle();
        expectSame(inches(c.drawnIn), c.drawnIn, "once drawn");
        editor.SetUnitType(c.then);
        expectSame(inches(c.then), c.then, "at once after the unit change");
        Settle();
        EXPECT_EQ(panel.FocusedGraph(), g);
        expectSame(inches(c.then), c.then, "after the unit change");
    }
}

// A bar width typed in the document's unit is taken in that unit and shown back unchanged.
TEST_F(PanelFollowsTest, TypedBarWidthIsTakenInTheDocumentUnit) {
    struct Case {
        TUnitType unit;
        const char* typed;
        double inches;
    };
    for (const Case& c : {Case{Centimeter, "0.050", 0.05 / 2.54},
                          Case{Millimeter, "0.400", 0.4 / 25.4}, Case{Inch, "0.020", 0.02}}) {
        SCOPED_TRACE(int(c.unit));
        EmptyLabel(c.unit);
        TBarcodeGraph* g = DrawBarcode(bsCode128, QRectF(10, 10, 50, 20));
        ASSERT_NE(g, nullptr);
        const double widthBefore = g->Width();
        const double barBefore = Value(QStringLiteral("Bar Width"));
        panel.CommitValue(Row(QStringLiteral("Bar Width")), QString::fromLatin1(c.typed));
        Settle();
        EXPECT_EQ(Shown(QStringLiteral("Bar Width")), QString::fromLatin1(c.typed));
        // The element's width follows the modules in the same proportion.
        EXPECT_NEAR(g->Width() / widthBefore, QString::fromLatin1(c.typed).toDouble() / barBefore,
                    0.03);
        const TBarcodeX& x = g->BarCode();
        const double held = x.BarWidth() / (x.BarcodeUnit() == buMillimeter   ? 25.4
                                            : x.BarcodeUnit() == buCentimeter ? 2.54
                                                                              : 1.0);
        EXPECT_NEAR(held, c.inches, 1e-6);
    }
}

// A barcode dragged out at a size takes that box: the symbol fits in it (symbols of fixed
// proportions in the largest box of their shape), prints inside it and still reads.
TEST_F(PanelFollowsTest, BarcodeDrawnAtASizeKeepsIt) {
    struct Case {
        TBarcodeSymbology symbology;
        const char* format; // zxing-cpp
        QRectF mm;          // the dragged box
        double width, height;
    };
    const Case cases[] = {
        {bsEan13, "EAN13", QRectF(2, 3, 19, 15), 19, 15},
        {bsCode128, "Code128", QRectF(4, 4, 55, 14), 55, 14},
        {bsQRCode, "QRCode", QRectF(5, 2, 40, 24), 24, 24},
    };
    for (const TUnitType unit : {Centimeter, Inch}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 in unit %2")
                             .arg(SymbologyName(c.symbology))
                             .arg(int(unit))
                             .toStdString());
            EmptyLabel(unit);
            editor.SetScale(1);
            TBarcodeGraph* g = DrawBarcode(c.symbology, c.mm);
            ASSERT_NE(g, nullptr);
            const QString code = g->DataValue();
            Settle();
            const double tolerance = Mm(unit, 0.3);
            EXPECT_NEAR(g->Width(), Mm(unit, c.width), tolerance);
            EXPECT_NEAR(g->Height(), Mm(unit, c.height), tolerance);
            const TFloatRect b = g->Bounds();
            EXPECT_GE(b.Left, Mm(unit, c.mm.left()) - tolerance);
            EXPECT_LE(b.Right, Mm(unit, c.mm.right()) + tolerance);
            EXPECT_NEAR(Value(QStringLiteral("Width")) * (unit == Centimeter ? 10 : 1),
                        Mm(unit, c.width), 2 * tolerance);

            // The label as printed at 600 dpi: ink only inside the dragged box, most of its width
            // used, and the symbol reads as the code.
            const double dpi = 600;
            const QSizeF label(Doc().PageOptions()->LabelWidth(),
                               Doc().PageOptions()->LabelHeight());
            const double inchesPerUnit = unit == Inch ? 1.0 : 1.0 / 25.4;
            QImage print(int(label.width() * inchesPerUnit * dpi) + 1,
                         int(label.height() * inchesPerUnit * dpi) + 1, QImage::Format_RGB32);
            print.fill(Qt::white);
            {
                QPainter p(&print);
                PaintDocumentToCanvas(Doc(), p, 0, 0, float(dpi / ScreenPixelsPerInch()));
            }
            const double px = dpi / 25.4; // pixels per millimetre
            const QRect dragged =
                QRectF(c.mm.left() * px, c.mm.top() * px, c.mm.width() * px, c.mm.height() * px)
                    .toAlignedRect()
                    .adjusted(-3, -3, 3, 3);
            QRect ink;
            for (int y = 0; y < print.height(); ++y)
                for (int x = 0; x < print.width(); ++x)
                    if (qGray(print.pixel(x, y)) < 128)
                        ink |= QRect(x, y, 1, 1);
            ASSERT_FALSE(ink.isEmpty());
            EXPECT_TRUE(dragged.contains(ink))
                << "ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
            EXPECT_GE(ink.width(), 0.85 * c.width * px);
            QImage framed(print.size() + QSize(200, 200), QImage::Format_RGB32);
            framed.fill(Qt::white);
            QPainter(&framed).drawImage(100, 100, print.copy(ink));
            const Decoded read = DecodeImage(framed, c.format);
            EXPECT_TRUE(read.ok);
            EXPECT_NE(QString::fromStdString(read.text).indexOf(code.left(8)), -1)
                << read.text << " from " << code.toStdString();
        }
    }
}

// Every caption of the panel shows whole (never cut to "...") in the languages with the
// longest or widest captions, for the label summary and elements with many rows.
TEST_F(PanelFollowsTest, CaptionColumnFitsTheLongestCaption) {
    auto* rect = new TRectangle();
    Doc().GraphRoot()->AddGraph(rect);
    rect->SetGraphBounds(false, 5, 5, 20, 10, 0);
    TGraph* barcode = Element(2);
    ASSERT_EQ(barcode->ClassName(), QStringLiteral("TBarcodeGraph"));
    QTreeView* tree = panel.Tree();
    for (const TLanguageType lang : {English, German, Janpanese, korean, French}) {
        language.SetLanguage(lang);
        for (TGraph* g :
             {static_cast<TGraph*>(nullptr), barcode, Element(0), static_cast<TGraph*>(rect)}) {
            SCOPED_TRACE(QStringLiteral("language %1, %2")
                             .arg(int(lang))
                             .arg(g ? g->ClassName() : QStringLiteral("summary"))
                             .toStdString());
            Focus(g);
            panel.UpdateGraphProperties();
            Settle();
            for (int i = 0; i < panel.Fields().Count(); ++i) {
                const QModelIndex caption = panel.ValueIndex(i).siblingAtColumn(0);
                const QString text = caption.data().toString();
                // The text rectangle the style draws the caption in, less the text margins.
                QStyleOptionViewItem option;
                option.initFrom(tree->viewport());
                option.rect = tree->visualRect(caption);
                option.text = text;
                option.font = tree->font();
                option.fontMetrics = QFontMetrics(tree->font());
                option.features |= QStyleOptionViewItem::HasDisplay;
                const QRect textRect =
                    tree->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, tree);
                const int margin =
                    tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1;
                EXPECT_LE(option.fontMetrics.horizontalAdvance(text), textRect.width() - 2 * margin)
                    << text.toStdString();
            }
        }
    }
    language.SetLanguage(English);
}

} // namespace
} // namespace strellis::testing
