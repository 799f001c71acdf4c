// The design surface driven like a user drives it: pointer gestures, keys, the clipboard and a
// dropped picture on a real editor widget, checked against the document they change.
#include "design/surface/document_editor.h"

#include "app/project/label_project.h"
#include "barcode/barcode_defines.h"
#include "layout/page_options.h"
#include "model/barcode_graph.h"
#include "model/document.h"
#include "model/image_graph.h"
#include "model/root_graph.h"
#include "model/shapes.h"
#include "model/stream/document_stream.h"
#include "model/text_graph.h"
#include "support/pointer_input.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace strellis;
using namespace strellis::design;
using namespace strellis::testing;

namespace {

QString Example(const char* name) {
    return QStringLiteral(STRELLIS_SOURCE_DIR "/examples/") + QLatin1String(name);
}

// The text form of the document stream: every stored property, as the user's file holds it.
QByteArray Stream(const TDocument& d) {
    return SaveDocumentToText(d);
}

// The stream with nothing selected (the selection is stored with the elements).
// Undo restores the binary snapshots, so states compare after one pass through that form.
QByteArray Unselected(TDocumentEditor& e) {
    e.SetFocusedGraph(nullptr);
    TDocument copy;
    LoadDocumentFromBinary(copy, SaveDocumentToBinary(*e.Document()));
    return Stream(copy);
}

class SurfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        editor.resize(760, 820);
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    }
    // Opens an example project into the editor.
    void Open(app::TLabelProject& project, const char* name) {
        project.OpenProjectFile(Example(name));
        editor.SetDocument(&project.Document());
        QApplication::processEvents();
    }
    double OnePixel() const { return editor.GetRealValue(1); }
    TRootGraph* Root() const { return editor.Document()->GraphRoot(); }

    TDocumentEditor editor;
};

} // namespace

// After an edit the surface redraws only what changed; what it then shows is what a full redraw
// of the label shows: nothing left at an old place, nothing missing at a new one, the marks of
// the selection where it is now.
TEST_F(SurfaceTest, RepaintAfterAnEditMatchesAFullRedraw) {
    app::TLabelProject project;
    Open(project, "price-labels.kzt7");
    editor.SetSmooth(true);
    const auto shown = [this] {
        editor.viewport()->repaint();
        return editor.viewport()->grab().toImage();
    };
    shown();
    ASSERT_GE(Root()->Graphs().Count(), 3);
    TGraph* moved = Root()->Graphs()[0];
    TGraph* other = Root()->Graphs()[2];
    const auto place = [](TGraph* g, double dx, double dy, int angle) {
        g->SetGraphBounds(true, g->Left() + dx, g->Top() + dy, g->Width(), g->Height(), angle);
    };
    const struct {
        const char* what;
        std::function<void()> edit;
    } edits[] = {
        {"one element moved", [&] { place(moved, 3, 2, 0); }},
        {"moved over another", [&] { place(moved, other->Left() - moved->Left(), 0, 0); }},
        {"everything selected", [&] { editor.SelectAll(); }},
        {"the selected one moved", [&] { place(other, -2, 1, 0); }},
        {"one focused instead", [&] { editor.SetFocusedGraph(moved); }},
        {"turned a quarter", [&] { place(moved, 0, 0, 90); }},
        {"nothing selected", [&] { editor.SetFocusedGraph(nullptr); }},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.what);
        e.edit();
        QApplication::processEvents();
        const QImage partial = shown();
        editor.SetSmooth(true); // the same look, every pixel drawn again
        const QImage full = shown();
        ASSERT_EQ(partial.size(), full.size());
        int differing = 0;
        for (int y = 0; y < full.height(); ++y)
            for (int x = 0; x < full.width(); ++x)
                differing += partial.pixel(x, y) != full.pixel(x, y);
        EXPECT_EQ(differing, 0);
    }
}

// One element of every class, each drawn with its tool on an emptied example label; then the
// whole history back to the label as it was opened, and forward again.
TEST_F(SurfaceTest, InsertsEveryElementClassAndUndoesBackToTheOpenedLabel) {
    app::TLabelProject project;
    Open(project, "shipping-label.kzt7");
    project.Document().NewBarcodeSymbology = barcode::bsQRCode; // the barcode tool's symbology
    const QByteArray opened = Unselected(editor);
    ASSERT_GT(Root()->Graphs().Count(), 3);
    ASSERT_FALSE(editor.CanUndo());

    editor.SelectAll();
    EXPECT_EQ(editor.SelectedGraphs().size(), Root()->Graphs().Count());
    editor.DeleteSelection();
    EXPECT_EQ(Root()->Graphs().Count(), 0);

    struct Case {
        const char* cls;
        enum { Box, Line, Points, Freehand } kind;
        bool checkSize;
    };
    const Case cases[] = {
        {"TRectangle", Case::Box, true},    {"TRoundRect", Case::Box, true},
        {"TEllipse", Case::Box, true},      {"TRegularPolygon", Case::Box, true},
        {"TAdvGrid", Case::Box, false},     {"TTextGraph", Case::Box, false},
        {"TImageGraph", Case::Box, false},  {"TBarcodeGraph", Case::Box, false},
        {"FiveStar", Case::Box, true},      {"TLine", Case::Line, false},
        {"TPolygon", Case::Points, false},  {"TPolyline", Case::Points, false},
        {"TBezier", Case::Points, false},   {"TFillBezier", Case::Points, false},
        {"TSpline", Case::Freehand, false}, {"TFillSpline", Case::Freehand, false},
    };
    const double labelW = project.Document().PageOptions()->LabelWidth();
    const double labelH = project.Document().PageOptions()->LabelHeight();
    const double cellW = labelW / 4, cellH = labelH / 4;
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        const double x0 = (index % 4) * cellW + 3, y0 = (index / 4) * cellH + 3;
        const QPointF a(x0, y0), b(x0 + cellW - 8, y0 + cellH - 10);
        ++index;
        const int before = Root()->Graphs().Count();
        const int undoBefore = editor.UndoCount();
        editor.SetInsertTool(QString::fromLatin1(c.cls));
        ASSERT_NE(editor.InsertType(), gtSelect);
        switch (c.kind) {
        case Case::Box:
        case Case::Line:
            Drag(editor, a, b);
            break;
        case Case::Points: {
            const QPointF pts[] = {a, QPointF(b.x(), a.y()), b, QPointF(a.x(), b.y())};
            Click(editor, pts[0]);
            for (int i = 1; i < 4; ++i) {
                Mouse(editor, QEvent::MouseMove, Screen(editor, pts[i]), Qt::NoButton,
                      Qt::NoButton);
                if (i < 3)
                    Click(editor, pts[i]);
            }
            DoubleClick(editor, pts[3]);
            editor.SetPointerTool();
            break;
        }
        case Case::Freehand:
            Drag(editor, a, b, 12);
            break;
        }
        ASSERT_EQ(Root()->Graphs().Count(), before + 1);
        TGraph* g = Root()->Graphs()[before];
        EXPECT_EQ(g->ClassName(), QLatin1String(c.cls));
        EXPECT_EQ(editor.UndoCount(), undoBefore + 1) << "one undo step per element";
        EXPECT_EQ(editor.InsertType(), gtSelect) << "the pointer comes back";
        EXPECT_EQ(editor.FocusedGraph(), g);
        const TFloatRect box = g->GetAbsoluteBounds();
        const double tolerance = 2 * OnePixel();
        if (c.kind == Case::Line) {
            const TGPPointF start = g->HandleByName(QStringLiteral("start"))->AbsolutePos();
            EXPECT_NEAR(start.X, a.x(), tolerance);
            EXPECT_NEAR(start.Y, a.y(), tolerance);
        } else if (c.checkSize) {
            EXPECT_NEAR(box.Left, a.x(), tolerance);
            EXPECT_NEAR(box.Top, a.y(), tolerance);
        } else {
            // Elements that fit their box to their content stay inside the dragged rectangle.
            EXPECT_GE(box.Left, a.x() - tolerance);
            EXPECT_GE(box.Top, a.y() - tolerance);
            EXPECT_LE(box.Right, b.x() + tolerance);
            EXPECT_LE(box.Bottom, b.y() + tolerance);
        }
        if (c.checkSize) {
            EXPECT_NEAR(g->Width(), b.x() - a.x(), 2 * OnePixel());
            EXPECT_NEAR(g->Height(), b.y() - a.y(), 2 * OnePixel());
        }
        if (c.kind == Case::Line) {
            const TGPPointF end = g->HandleByName(QStringLiteral("end"))->AbsolutePos();
            EXPECT_NEAR(end.X, b.x(), 2 * OnePixel());
            EXPECT_NEAR(end.Y, b.y(), 2 * OnePixel());
        }
        if (c.kind == Case::Points) {
            int vertices = 0;
            for (const auto& h : g->CtrlHandles())
                vertices += h->Kind == pkFreeHandle;
            EXPECT_EQ(vertices, 4);
        }
        if (QLatin1String(c.cls) == QLatin1String("TBarcodeGraph")) {
            EXPECT_EQ(static_cast<TBarcodeGraph*>(g)->BarCode().Symbology(), barcode::bsQRCode);
        }
    }
    const QByteArray designed = Unselected(editor);

    int undos = 0;
    while (editor.CanUndo()) {
        editor.Undo();
        ++undos;
    }
    EXPECT_EQ(undos, int(std::size(cases)) + 1);
    EXPECT_EQ(editor.Document(), &project.Document()) << "undo restores into the same document";
    EXPECT_EQ(Unselected(editor), opened);
    while (editor.CanRedo())
        editor.Redo();
    EXPECT_EQ(Unselected(editor), designed);
}

// Moving, resizing from a corner, turning and grouping existing elements with the pointer.
TEST_F(SurfaceTest, MovesResizesRotatesAndGroupsWithThePointer) {
    app::TLabelProject project;
    Open(project, "shipping-label.kzt7");
    editor.SetScale(0.8);
    const QByteArray opened = Unselected(editor);
    int replaced = 0;
    QObject::connect(&editor, &TDocumentEditor::DocumentReplaced, [&] { ++replaced; });

    // The SSCC barcode: the last element, 90 x 40 mm at (5, 89).
    TGraph* g = Root()->Graphs()[Root()->Graphs().Count() - 1];
    const TFloatRect start = g->Bounds();
    // A point on the element away from its handles (the pivot sits in the middle).
    const QPointF on(start.Left + start.Width() / 4, start.Top + start.Height() / 3);
    ASSERT_EQ(Root()->GraphByPoint(on.x(), on.y()), g);
    Click(editor, on);
    ASSERT_EQ(editor.FocusedGraph(), g);

    Drag(editor, on, on + QPointF(-3, 7));
    EXPECT_NEAR(g->Left(), start.Left - 3, 2 * OnePixel());
    EXPECT_NEAR(g->Top(), start.Top + 7, 2 * OnePixel());
    EXPECT_DOUBLE_EQ(g->Width(), start.Width());

    editor.repaint(); // handles get their screen positions when drawn
    const QPointF corner = HandlePos(g, pkRightBottom);
    Drag(editor, corner, corner + QPointF(4, 5));
    EXPECT_NEAR(g->Width(), start.Width() + 4, 2 * OnePixel());
    EXPECT_NEAR(g->Height(), start.Height() + 5, 2 * OnePixel());
    EXPECT_NEAR(g->Left(), start.Left - 3, 2 * OnePixel()) << "the opposite corner stays";

    editor.repaint();
    const QPointF rotate = HandlePos(g, pkRotate);
    const TGPPointF pivot = g->FromGraphCoord(g->RotateCenter().X, g->RotateCenter().Y);
    // A quarter turn clockwise about the pivot.
    const QPointF arm = rotate - QPointF(pivot.X, pivot.Y);
    Drag(editor, rotate, QPointF(pivot.X, pivot.Y) + QPointF(-arm.y(), arm.x()), 10);
    EXPECT_NEAR(std::fmod(g->Angle() + 360, 360), 90, 2);
    const QByteArray turned = Unselected(editor);

    // A rubber band around the whole label selects every element; group them.
    const double w = project.Document().PageOptions()->LabelWidth();
    const double h = project.Document().PageOptions()->LabelHeight();
    Drag(editor, QPointF(-30, -30), QPointF(w + 30, h + 30));
    const int count = Root()->Graphs().Count();
    EXPECT_EQ(editor.SelectedGraphs().size(), count);
    editor.GroupSelection();
    ASSERT_EQ(Root()->Graphs().Count(), 1);
    TGraph* group = Root()->Graphs()[0];
    EXPECT_EQ(group->Graphs().Count(), count);
    EXPECT_TRUE(editor.CanUngroup());
    const QByteArray grouped = Unselected(editor);

    while (editor.CanUndo())
        editor.Undo();
    EXPECT_EQ(Unselected(editor), opened);
    EXPECT_GE(replaced, 4);
    editor.Redo();
    editor.Redo();
    editor.Redo();
    EXPECT_EQ(Unselected(editor), turned);
    editor.Redo();
    EXPECT_EQ(Unselected(editor), grouped);
    EXPECT_FALSE(editor.CanRedo());

    // Ungroup gives the members back at their places.
    editor.SetFocusedGraph(Root()->Graphs()[0]);
    editor.UngroupSelection();
    EXPECT_EQ(Root()->Graphs().Count(), count);
    editor.Undo();
    EXPECT_EQ(Unselected(editor), grouped);
}

// Copy in one editor, paste into the same and into a second editor with a label in another
// unit: the elements arrive 18 screen pixels right of and below the originals.
TEST_F(SurfaceTest, CopiesAndPastesThroughTheClipboardBetweenTwoEditors) {
    app::TLabelProject project;
    Open(project, "price-labels.kzt7");
    ASSERT_GE(Root()->Graphs().Count(), 2);
    TGraph* first = Root()->Graphs()[0];
    TGraph* second = Root()->Graphs()[1];
    editor.SetFocusedGraph(first);
    second->SetDesignState(second->DesignState() + TDesignStates{dsSelected});
    ASSERT_EQ(editor.SelectedGraphs().size(), 2);
    const TFloatRect b1 = first->Bounds(), b2 = second->Bounds();
    const QString c1 = first->ClassName(), c2 = second->ClassName();
    const int undo = editor.UndoCount();
    editor.CopySelection();
    EXPECT_EQ(editor.UndoCount(), undo) << "copying changes nothing";
    ASSERT_TRUE(editor.CanPaste());
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(kGraphsMimeType));

    const int count = Root()->Graphs().Count();
    editor.Paste();
    ASSERT_EQ(Root()->Graphs().Count(), count + 2);
    const double step = editor.GetRealValue(18);
    TGraph* p1 = Root()->Graphs()[count];
    EXPECT_EQ(p1->ClassName(), c1);
    EXPECT_NEAR(p1->Left(), b1.Left + step, 1e-4);
    EXPECT_NEAR(p1->Top(), b1.Top + step, 1e-4);
    EXPECT_EQ(editor.SelectedGraphs().size(), 2) << "the pasted elements are the selection";
    editor.Undo();
    EXPECT_EQ(Root()->Graphs().Count(), count);

    // A second designer with an inch label of its own.
    app::TLabelProject other;
    other.New();
    other.Document().SetUnitType(Inch);
    other.Document().PageOptions()->SetLabelWidth(4);
    other.Document().PageOptions()->SetLabelHeight(3);
    TDocumentEditor second_editor;
    second_editor.resize(600, 500);
    second_editor.show();
    second_editor.SetDocument(&other.Document());
    second_editor.SetScale(2);
    second_editor.Paste();
    TRootGraph* root2 = other.Document().GraphRoot();
    ASSERT_EQ(root2->Graphs().Count(), 2);
    EXPECT_EQ(root2->Graphs()[1]->ClassName(), c2);
    const double mm = ConvertUnit(Millimeter, Inch, 1);
    const double step2 = second_editor.GetRealValue(18);
    EXPECT_NEAR(step2, 18.0 / 96 / 2, 1e-6);
    EXPECT_NEAR(root2->Graphs()[1]->Left(), b2.Left * mm + step2, 1e-3);
    EXPECT_NEAR(root2->Graphs()[1]->Width(), b2.Width() * mm, 1e-3);
    EXPECT_TRUE(second_editor.CanUndo());
    second_editor.Undo();
    root2 = other.Document().GraphRoot(); // undo reloads the tree
    EXPECT_EQ(root2->Graphs().Count(), 0);

    // Cut removes the selection from the first editor and keeps it on the clipboard.
    editor.SetFocusedGraph(Root()->Graphs()[0]);
    editor.CutSelection();
    EXPECT_EQ(Root()->Graphs().Count(), count - 1);
    second_editor.Paste();
    ASSERT_EQ(root2->Graphs().Count(), 1);
    EXPECT_EQ(root2->Graphs()[0]->ClassName(), c1);
}

// Pasting the same elements again cascades each copy one more step, instead of stacking them.
TEST_F(SurfaceTest, RepeatedPastesCascade) {
    app::TLabelProject project;
    Open(project, "price-labels.kzt7");
    TGraph* first = Root()->Graphs()[0];
    editor.SetFocusedGraph(first);
    const TFloatRect b = first->Bounds();
    editor.CopySelection();
    const int count = Root()->Graphs().Count();
    const double step = editor.GetRealValue(18);
    for (int n = 1; n <= 3; ++n) {
        editor.Paste();
        ASSERT_EQ(Root()->Graphs().Count(), count + n);
        TGraph* copy = Root()->Graphs()[count + n - 1];
        EXPECT_NEAR(copy->Left(), b.Left + n * step, 1e-4) << n;
        EXPECT_NEAR(copy->Top(), b.Top + n * step, 1e-4) << n;
    }
    // Copying again starts the cascade afresh.
    editor.SetFocusedGraph(first);
    editor.CopySelection();
    editor.SetFocusedGraph(Root()->Graphs()[1]);
    editor.CopySelection();
    editor.Paste();
    EXPECT_NEAR(Root()->Graphs()[count + 3]->Left(), Root()->Graphs()[1]->Left() + step, 1e-4);
}

// Arrow keys nudge the selection one screen pixel at 96 dpi, whatever the zoom or modifiers;
// a run of nudges of the same elements is undone in one step.
TEST_F(SurfaceTest, ArrowKeysNudgeTheSelection) {
    struct Case {
        TUnitType unit;
        double step;
    };
    for (const Case c : {Case{Millimeter, 0.2645833333333}, Case{Inch, 0.0104166666667}}) {
        SCOPED_TRACE(int(c.unit));
        app::TLabelProject project;
        Open(project, "asset-tags.kzt7");
        editor.SetUnitType(c.unit);
        editor.SetScale(3);
        TGraph* g = Root()->Graphs()[0];
        editor.SetFocusedGraph(g);
        const double left = g->Left(), top = g->Top();
        const int undo = editor.UndoCount();
        QTest::keyClick(&editor, Qt::Key_Right);
        QTest::keyClick(&editor, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(&editor, Qt::Key_Down);
        QTest::keyClick(&editor, Qt::Key_Left, Qt::ControlModifier);
        QTest::keyClick(&editor, Qt::Key_Down);
        QTest::keyClick(&editor, Qt::Key_Up);
        EXPECT_NEAR(g->Left(), left + c.step, 1e-5);
        EXPECT_NEAR(g->Top(), top + c.step, 1e-5);
        EXPECT_EQ(editor.UndoCount(), undo + 1) << "a run of nudges is one undo step";
        // Nudging other elements is a step of its own.
        ASSERT_GT(Root()->Graphs().Count(), 1);
        TGraph* other = Root()->Graphs()[1];
        const double otherLeft = other->Left();
        editor.SetFocusedGraph(other);
        QTest::keyClick(&editor, Qt::Key_Left);
        QTest::keyClick(&editor, Qt::Key_Left);
        EXPECT_EQ(editor.UndoCount(), undo + 2);
        QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_NEAR(Root()->Graphs()[1]->Left(), otherLeft, 1e-5);
        EXPECT_NEAR(Root()->Graphs()[0]->Left(), left + c.step, 1e-5);
        QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_NEAR(Root()->Graphs()[0]->Left(), left, 1e-5);
        EXPECT_NEAR(Root()->Graphs()[0]->Top(), top, 1e-5);
    }
}

// A picture dragged from the library lands at its natural size with its corner at the drop
// point, as one undo step.
TEST_F(SurfaceTest, DroppedLibraryPictureBecomesAnImageElement) {
    app::TLabelProject project;
    Open(project, "address-labels.kzt7");
    QImage picture(48, 30, QImage::Format_ARGB32);
    picture.fill(QColor(200, 30, 40));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));

    auto* mime = new QMimeData();
    mime->setData(kLibraryImageMimeType, png);
    const int count = Root()->Graphs().Count();
    const QPointF at(6, 4);
    const QPointF screen = Screen(editor, at);
    QDragEnterEvent enter(screen.toPoint(), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(screen, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());

    ASSERT_EQ(Root()->Graphs().Count(), count + 1);
    auto* image = dynamic_cast<TImageGraph*>(Root()->Graphs()[count]);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(editor.FocusedGraph(), image);
    EXPECT_NEAR(image->Left(), at.x(), 1e-3);
    EXPECT_NEAR(image->Top(), at.y(), 1e-3);
    EXPECT_NEAR(image->Width(), ConvertUnit(Pixel, editor.UnitType(), 48), 1e-3);
    EXPECT_NEAR(image->Height(), ConvertUnit(Pixel, editor.UnitType(), 30), 1e-3);
    EXPECT_EQ(image->PictureBytes(), png);
    EXPECT_TRUE(image->EmbedPicture()) << "the picture travels with the document";

    // The picture shows on the surface where it was dropped.
    const QImage view = editor.RenderView(editor.viewport()->size());
    const QPointF inside = Screen(editor, at + QPointF(image->Width() / 4, image->Height() / 4));
    EXPECT_EQ(view.pixelColor(inside.toPoint()).rgb(), QColor(200, 30, 40).rgb());

    // Bytes that are no picture are refused.
    auto* junk = new QMimeData();
    junk->setData(kLibraryImageMimeType, QByteArray("not a picture"));
    QDropEvent bad(screen, Qt::CopyAction, junk, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &bad);
    EXPECT_EQ(Root()->Graphs().Count(), count + 1);

    editor.Undo();
    EXPECT_EQ(Root()->Graphs().Count(), count);
    delete mime;
    delete junk;
}

// Small and thin things a user draws stay visible and workable on the surface: a new line at
// 100 %, paragraph text kept to its box, and the handles of an element smaller than they are.
class SmallThingsTest : public SurfaceTest {
protected:
    // An emptied example label in `unit` at 100 %.
    void EmptyLabel(app::TLabelProject& project, TUnitType unit) {
        Open(project, "address-labels.kzt7");
        editor.SelectAll();
        editor.DeleteSelection();
        editor.SetUnitType(unit);
        editor.SetScale(1);
        editor.SetFocusedGraph(nullptr);
        QApplication::processEvents();
    }
    QImage View() {
        QApplication::processEvents();
        return editor.viewport()->grab().toImage();
    }
    static double Mm(TUnitType unit, double mm) { return unit == Inch ? mm / 25.4 : mm; }
};

TEST_F(SmallThingsTest, NewLineShowsAtActualSize) {
    for (const TUnitType unit : {Millimeter, Centimeter, Inch}) {
        SCOPED_TRACE(int(unit));
        app::TLabelProject project;
        EmptyLabel(project, unit);
        editor.SetInsertTool(QStringLiteral("TLine"));
        const QPointF a(Mm(unit, 4), Mm(unit, 12)), b(Mm(unit, 34), Mm(unit, 12));
        Drag(editor, a, b);
        TGraph* line = editor.FocusedGraph();
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->ClassName(), QStringLiteral("TLine"));
        EXPECT_GE(line->Border().Width, Mm(unit, 0.25) - 1e-6);
        editor.SetFocusedGraph(nullptr); // no handles over it
        const QImage view = View();
        for (const double f : {0.3, 0.5, 0.7}) {
            const QPoint p = Screen(editor, a + (b - a) * f).toPoint();
            int darkest = 255;
            for (int dy = -2; dy <= 2; ++dy)
                darkest = std::min(darkest, qGray(view.pixel(p.x(), p.y() + dy)));
            EXPECT_LT(darkest, 110) << "at " << f << " of the line";
        }
    }
}

TEST_F(SmallThingsTest, ParagraphTextStaysInsideItsBox) {
    app::TLabelProject project;
    EmptyLabel(project, Millimeter);
    editor.SetScale(2);
    auto* text = new TTextGraph();
    Root()->AddGraph(text);
    const TFloatRect box{8, 6, 30, 14}; // 22 x 8 mm
    text->SetGraphBounds(false, box.Left, box.Top, box.Width(), box.Height(), 0);
    text->SetDrawStyle(ttParagraph);
    text->SetWordWrap(false);
    QFont font = text->Font();
    font.setPointSizeF(14);
    text->SetFont(font);
    text->Fill().Style = FillSolid;
    text->Fill().Color = 0;
    text->Fill().Alpha = 255;
    text->SetDataValue(QStringLiteral("WWW far too long a line for this box WWW"));
    const auto inkIn = [](const QImage& view, const QRect& r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += view.valid(x, y) && qGray(view.pixel(x, y)) < 100;
        return n;
    };
    for (const TTextAlignH align : {TextAlignLeft, TextAlignHCenter, TextAlignRight}) {
        SCOPED_TRACE(int(align));
        text->SetTextAlignH(align);
        editor.SetFocusedGraph(nullptr); // redraws the scene, without handles
        const QImage view = View();
        const QRect inside =
            QRectF(Screen(editor, {box.Left, box.Top}), Screen(editor, {box.Right, box.Bottom}))
                .toAlignedRect();
        EXPECT_GT(inkIn(view, inside.adjusted(1, 1, -1, -1)), 20) << "the text shows in its box";
        // Bands beside the box, inside the label.
        const QRect left(inside.left() - 40, inside.top(), 37, inside.height());
        const QRect right(inside.right() + 3, inside.top(), 37, inside.height());
        EXPECT_EQ(inkIn(view, left), 0) << "text left of the box";
        EXPECT_EQ(inkIn(view, right), 0) << "text right of the box";
    }
}

TEST_F(SmallThingsTest, HandlesOfATinyElementShrinkAndLeaveItMovable) {
    app::TLabelProject project;
    EmptyLabel(project, Millimeter);
    auto* rect = new TRectangle();
    Root()->AddGraph(rect);
    const double side = 3; // 11 pixels at 100 %, little more than one handle
    rect->SetGraphBounds(false, 20, 15, side, side, 0);
    rect->Fill().Style = FillSolid;
    rect->Fill().Color = 0x0000FF; // red (0x00BBGGRR)
    rect->Fill().Alpha = 255;
    editor.SetFocusedGraph(rect);
    // A point inside the element between its handles and its pivot.
    const QPointF between(20 + side / 4, 15 + side / 4);
    const QImage view = View();
    const QColor seen = view.pixelColor(Screen(editor, between).toPoint());
    EXPECT_GT(seen.red(), 200) << "the element shows between its handles";
    EXPECT_LT(seen.green(), 60);
    EXPECT_LT(editor.GripFor(rect), editor.GripSize());

    // A press there takes the element itself: it moves, keeping its size.
    Drag(editor, between, between + QPointF(6, 4));
    EXPECT_NEAR(rect->Left(), 26, 2 * OnePixel());
    EXPECT_NEAR(rect->Top(), 19, 2 * OnePixel());
    EXPECT_NEAR(rect->Width(), side, 1e-6);
    EXPECT_NEAR(rect->Height(), side, 1e-6);

    // Elements larger than a few handles keep the full handle size.
    rect->SetGraphBounds(true, 20, 15, 20, 12, 0);
    EXPECT_EQ(editor.GripFor(rect), editor.GripSize());
}
