// A new element kind is one class and one description: registered before the window is made,
// it has an insert command among the element tools, the surface inserts it, the property panel
// shows the rows its description lists, and a saved project brings it back.

#include "app/project/label_project.h"
#include "design/mainwindow/main_window.h"
#include "design/mainwindow/ribbon.h"
#include "design/properties/virtual_property_tree.h"
#include "design/surface/document_editor.h"
#include "model/document.h"
#include "model/element_kinds.h"
#include "model/rect_shapes.h"
#include "model/root_graph.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace strellis::design {
namespace {

// Differs from TEllipse only in its class name and its own instance factory, so dynamic_cast can
// tell it apart after insertion and after reloading.
class TTestBadge : public TEllipse {
public:
    QString ClassName() const override { return QStringLiteral("TTestBadge"); }
    TGraph* NewInstance() const override { return new TTestBadge(); }
};

// Converts both document points to viewport coordinates and sends a press, four moves at a
// quarter, half, three quarters and the whole of the way with the left button held, then a
// release. For document points 60 and 90 on one axis, the moves land at 67.5, 75, 82.5 and 90
// before conversion.
void Drag(TDocumentEditor& editor, QPointF fromDoc, QPointF toDoc) {
    QWidget* vp = editor.viewport();
    const auto send = [vp](QEvent::Type type, QPointF pos, Qt::MouseButton button,
                           Qt::MouseButtons buttons) {
        QMouseEvent ev(type, pos, vp->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(vp, &ev);
    };
    const QPointF a = editor.Metrics().DocumentToScreen(fromDoc.x(), fromDoc.y());
    const QPointF b = editor.Metrics().DocumentToScreen(toDoc.x(), toDoc.y());
    send(QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 4; ++i)
        send(QEvent::MouseMove, a + (b - a) * i / 4, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
}

TEST(NewElementKind, OneDescriptionGivesCommandPanelAndStream) {
    TElementKind kind;
    kind.ClassName = QStringLiteral("TTestBadge");
    kind.Command = QStringLiteral("Act_AddTestBadge");
    kind.CaptionKey = kind.Command;
    kind.English = QStringLiteral("Badge");
    kind.Factory = [] { return static_cast<TGraph*>(new TTestBadge()); };
    // Each listed group of rows decides which property fields the panel shows for this kind.
    kind.Rows = {TElementRows::Bounds, TElementRows::Rotation, TElementRows::BorderColor,
                 TElementRows::Fill};
    // Registered before the window is constructed, so the window's commands and ribbon can include
    // this kind.
    RegisterElementKind(kind);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Places the window's data location inside the temporary directory.
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    TForm_Main window(dir.filePath(QStringLiteral("settings.conf")));
    window.resize(1200, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The insert command sits with the other element tools.
    QAction* add = window.Action(QStringLiteral("Act_AddTestBadge"));
    EXPECT_EQ(add->text(), QStringLiteral("Badge"));
    auto* group = window.Ribbon()->findChild<QWidget*>(QStringLiteral("RGroup_AddElements"));
    ASSERT_NE(group, nullptr);
    bool onRibbon = false;
    for (QToolButton* button : group->findChildren<QToolButton*>())
        onRibbon = onRibbon || button->defaultAction() == add;
    EXPECT_TRUE(onRibbon);

    // The surface inserts it.
    window.Ribbon()->SetCurrentIndex(1);
    ASSERT_TRUE(add->isEnabled());
    add->trigger();
    TDocumentEditor& editor = *window.Editor();
    // Triggering the command checks it and puts the editor into insert mode for the kind's class
    // name.
    EXPECT_TRUE(add->isChecked());
    EXPECT_EQ(editor.InsertClassName(), QStringLiteral("TTestBadge"));
    const int before = window.Document()->GraphRoot()->Graphs().Count();
    const TViewMetrics& m = editor.Metrics();
    // The label's bottom right corner is free on a new label.
    Drag(editor, {m.DocumentWidth * 0.6, m.DocumentHeight * 0.6},
         {m.DocumentWidth * 0.9, m.DocumentHeight * 0.9});
    // Exactly one element was added by the drag.
    ASSERT_EQ(window.Document()->GraphRoot()->Graphs().Count(), before + 1);
    TGraph* badge = editor.FocusedGraph();
    ASSERT_NE(badge, nullptr);
    EXPECT_NE(dynamic_cast<TTestBadge*>(badge), nullptr);
    // The focused element is named with the kind's English caption.
    EXPECT_EQ(window.GetFocusedGraphName(), QStringLiteral("Badge"));

    // The panel shows the rows of its description and nothing else.
    auto* panel = window.findChild<TVirtualPropertyTree*>();
    ASSERT_NE(panel, nullptr);
    // Rebuilds the panel's fields for the focused badge before they are inspected.
    panel->UpdateGraphProperties();
    const TPropertyFields& fields = panel->Fields();
    // Bounds gives X, Y, width and height; Rotation gives the angle; BorderColor gives the pen
    // colour and its alpha; Fill gives the brush style.
    for (int tag :
         {proX, proY, proWidth, proHeight, proAngle, proPenColor, proPenColorAlpha, proBrushStyle})
        EXPECT_GE(fields.FieldIndexOfTag(tag), 0)
            << GraphPropertyName(TGraphProperties(tag)).toStdString();
    // Rows outside the description, such as pen width, pen style, font and data type, must not
    // appear.
    for (int tag : {proPenWidth, proPenStyle, proFont, proDataType})
        EXPECT_LT(fields.FieldIndexOfTag(tag), 0)
            << GraphPropertyName(TGraphProperties(tag)).toStdString();

    // Saved and opened again, it is the same kind.
    badge->Fill().Color = 0x2040A0;
    const QString path = dir.filePath(QStringLiteral("badge.kzt7"));
    ASSERT_TRUE(window.SaveProjectToFile(path));
    app::TLabelProject reread;
    reread.Open(path);
    int badges = 0;
    // Counts only reloaded elements that are TTestBadge again, and checks that the fill colour
    // survived the save.
    for (TGraph* g : reread.Document().GraphRoot()->Graphs())
        if (auto* b = dynamic_cast<TTestBadge*>(g)) {
            ++badges;
            EXPECT_EQ(b->Fill().Color, 0x2040A0u);
        }
    EXPECT_EQ(badges, 1);
    // Clears the modified flag before the window is destroyed at the end of the test.
    window.SetDocumentModified(false);
}

} // namespace
} // namespace strellis::design
