// The label view: ruler steps and numbers in the document's unit, the picture of the work
// area, label, shadow and grid, zoom, and partial repaints.
#include "design/surface/document_editor.h"

#include "app/project/label_project.h"
#include "layout/page_options.h"
#include "model/document.h"
#include "model/root_graph.h"

#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace strellis;
using namespace strellis::design;

namespace {

// A blank label of 100 x 50 mm in a document of the given unit.
void MakeLabel(TDocument& doc, TUnitType unit) {
    doc.SetUnitType(Millimeter);
    doc.PageOptions()->SetLabelWidth(100);
    doc.PageOptions()->SetLabelHeight(50);
    doc.SetUnitType(unit);
}

QStringList Texts(const QList<TRulerMark>& marks) {
    QStringList list;
    for (const TRulerMark& m : marks)
        list << m.Text;
    return list;
}

} // namespace

// 100 x 50 mm at 100 % and 96 dpi: the major step is 14 units, cut to 10 mm; a centimetre
// document (held in millimetres) numbers the same marks 0, 1, 2 ...
TEST(DocumentViewer, RulersFollowTheDocumentUnit) {
    struct Case {
        TUnitType unit;
        double step;
        QString corner;
        QStringList firstMarks; // from the label's left edge on
        double pixelsPerMark;
    };
    const Case cases[] = {
        {Millimeter, 10, "mm", {"0", "10", "20", "30"}, 96 / 2.54},
        {Centimeter, 10, "cm", {"0", "1", "2", "3"}, 96 / 2.54},
        {Inch, 1, "in", {"0", "1", "2", "3"}, 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.corner.toStdString());
        TDocument doc;
        MakeLabel(doc, c.unit);
        TDocumentViewer viewer;
        viewer.resize(900, 500);
        viewer.show();
        viewer.SetDocument(&doc);
        EXPECT_EQ(TDocumentViewer::UnitAbbreviation(viewer.UnitType()), c.corner);
        EXPECT_DOUBLE_EQ(viewer.TicsStep(), c.step);
        const QList<TRulerMark> marks = viewer.HorizontalRulerMarks();
        const QPoint labelLeft = viewer.DocumentToScreen(0, 0);
        int zero = -1;
        for (int i = 0; i < marks.size(); ++i)
            if (std::abs(marks[i].Pixel - labelLeft.x()) < 1)
                zero = i;
        ASSERT_GE(zero, 0) << "a mark at the label's left edge";
        ASSERT_GE(marks.size(), zero + c.firstMarks.size());
        EXPECT_EQ(Texts(marks.mid(zero, c.firstMarks.size())), c.firstMarks);
        EXPECT_NEAR(marks[zero + 1].Pixel - marks[zero].Pixel, c.pixelsPerMark, 0.01);
        if (zero > 0) {
            EXPECT_TRUE(marks[zero - 1].Text.startsWith('-'));
        }
    }
}

// Zooming multiplies by 1.2 without bounds and fit-to-window shows the whole label.
TEST(DocumentViewer, ZoomsAndFitsTheLabel) {
    TDocument doc;
    MakeLabel(doc, Millimeter);
    TDocumentViewer viewer;
    viewer.resize(620, 420);
    viewer.show();
    viewer.SetDocument(&doc);
    QList<double> seen;
    QObject::connect(&viewer, &TDocumentViewer::ScaleChanged, [&](double s) { seen << s; });
    for (int i = 0; i < 30; ++i)
        viewer.ZoomIn();
    EXPECT_NEAR(viewer.Scale(), std::pow(1.2, 30), 1e-6);
    EXPECT_EQ(seen.size(), 30);
    viewer.ScaleToFitWindow();
    const TViewMetrics& m = viewer.Metrics();
    // The label is wider than tall: its width takes 88 % of the view.
    EXPECT_NEAR(m.ToPixels(100), 0.88 * (viewer.viewport()->width() - 20), 1.0);
    const QPoint a = viewer.DocumentToScreen(0, 0), b = viewer.DocumentToScreen(100, 50);
    EXPECT_NEAR((a.x() + b.x()) / 2.0, 20 + (viewer.viewport()->width() - 20) / 2.0, 1.0)
        << "centred";
    // A wide label in a low window fits by its height.
    viewer.resize(620, 150);
    QApplication::processEvents();
    viewer.ScaleToFitWindow();
    EXPECT_LE(viewer.Metrics().ToPixels(50), viewer.viewport()->height() - 20);
    EXPECT_LE(viewer.Metrics().ToPixels(100), viewer.viewport()->width() - 20);
    viewer.resize(620, 420);
    QApplication::processEvents();
    // Zoomed in far, the scroll bars reach both ends of the work area.
    viewer.SetScale(6);
    QScrollBar* bar = viewer.horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(0);
    EXPECT_NEAR(viewer.Metrics().ViewX, 0, 1e-9);
    bar->setValue(bar->maximum());
    EXPECT_NEAR(viewer.Metrics().ViewX + viewer.Metrics().ViewWidth, viewer.Metrics().WorkWidth,
                0.01);
}

// The drawn view: shaded work area, white label with a dark shadow, grid lines inside the
// label only; written out at 100 % and 200 % for a person to look at.
TEST(DocumentViewer, DrawsWorkAreaLabelShadowAndGrid) {
    app::TLabelProject project;
    project.OpenProjectFile(QStringLiteral(STRELLIS_SOURCE_DIR "/examples/price-labels.kzt7"));
    TDocumentEditor editor;
    editor.resize(700, 500);
    editor.show();
    editor.SetDocument(&project.Document());
    editor.SetShowGrid(true);
    const double w = project.Document().PageOptions()->LabelWidth();
    const double h = project.Document().PageOptions()->LabelHeight();
    TGraph* first = project.Document().GraphRoot()->Graphs()[0];
    editor.SetFocusedGraph(first);
    QDir().mkpath(QStringLiteral(STRELLIS_TEST_ARTIFACTS));
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        editor.SetScale(scale);
        const QSize size(700, 500);
        const QImage view = editor.RenderView(size);
        ASSERT_EQ(view.size(), size);
        view.save(QStringLiteral(STRELLIS_TEST_ARTIFACTS "/surface-%1.png").arg(int(scale * 100)));

        // Work area: the gradient's colours above and below the label.
        const QColor top = view.pixelColor(30, 20);
        EXPECT_NEAR(top.red(), 175, 2);
        EXPECT_NEAR(top.green(), 201, 2);
        EXPECT_NEAR(top.blue(), 235, 2);
        const QRgb bottom = view.pixelColor(30, size.height() - 1).rgb();
        EXPECT_LT(qBlue(bottom), 200);
        // Rulers: white background, unit in the corner area.
        EXPECT_EQ(view.pixelColor(300, 3).rgb(), QColor(Qt::white).rgb());
        // The label's corners: centred in the area right of and below the rulers.
        const double k = editor.GetRealValue(1);
        const QPointF tl((size.width() - 20) / 2.0 + 20 - w / k / 2,
                         (size.height() - 20) / 2.0 + 20 - h / k / 2);
        const QPointF br = tl + QPointF(w / k, h / k);
        // The shadow: 3 px dark strips right of and below the label.
        EXPECT_EQ(view.pixelColor(int(br.x()) + 2, int(tl.y() + (br.y() - tl.y()) / 2)).rgb(),
                  QColor(32, 32, 32).rgb());
        EXPECT_EQ(view.pixelColor(int(tl.x() + (br.x() - tl.x()) / 2), int(br.y()) + 2).rgb(),
                  QColor(32, 32, 32).rgb());
        // Somewhere on the label's empty strip next to its left edge: white or a grid line.
        const QColor paper = view.pixelColor(int(tl.x()) + 2, int(br.y()) - 2);
        EXPECT_GE(paper.red(), 221);
        EXPECT_EQ(paper.red(), paper.blue());
    }
}

// A change in the model repaints only the rectangle it touches.
TEST(DocumentViewer, ModelRepaintRequestsRedrawOnlyTheirRectangle) {
    TDocument doc;
    MakeLabel(doc, Millimeter);
    struct Probe : TDocumentEditor {
        QRegion painted;
        void paintEvent(QPaintEvent* e) override {
            painted += e->region();
            TDocumentEditor::paintEvent(e);
        }
    } editor;
    editor.resize(600, 400);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    editor.SetDocument(&doc);
    editor.SetInsertTool(QStringLiteral("TRectangle"));
    QTest::mouseClick(editor.viewport(), Qt::LeftButton, {}, editor.DocumentToScreen(10, 10));
    ASSERT_EQ(doc.GraphRoot()->Graphs().Count(), 1);
    QApplication::processEvents();
    editor.painted = QRegion();
    TGraph* g = doc.GraphRoot()->Graphs()[0];
    g->SetGraphBounds(true, 12, 11, g->Width(), g->Height(), 0);
    QApplication::processEvents();
    const QRect r = editor.painted.boundingRect();
    ASSERT_FALSE(r.isEmpty());
    EXPECT_LT(r.width() * r.height(), editor.viewport()->width() * editor.viewport()->height() / 4);
    EXPECT_TRUE(r.contains(editor.DocumentToScreen(14, 13)));
}
