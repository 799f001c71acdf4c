// Element core: standard handles, bounds, angles, units, hit testing, selection, notifications,
// drawing order, copying and re-linking after loading.
#include "model_fixture.h"

#include "layout/page_options.h"

#include <QSet>

using namespace strellis;
using namespace strellis::testing;

namespace {

// Stands in for the text element: recognised as inner text and records its drawing.
class FakeText : public TGraph {
public:
    QString ClassName() const override { return QStringLiteral("FakeText"); }
    bool IsTextGraph() const override { return true; }
    QString GetDataValue() const override { return value; }
    void SetDataValue(const QString& v) override { value = v; }
    void DrawGraph(TGPGraphics&) override { order->push_back(this); }
    QString value;
    std::vector<TGraph*>* order = nullptr;
};

class Recorder : public TRectangle {
public:
    void DrawGraph(TGPGraphics&) override { order->push_back(this); }
    std::vector<TGraph*>* order = nullptr;
};

} // namespace

TEST_F(ModelTest, NewElementHasStandardHandlesThatFollowTheBox) {
    TGraph* g = new TGraph();
    EXPECT_EQ(g->Width(), 1);
    EXPECT_EQ(g->Height(), 1);
    ASSERT_EQ(g->CtrlHandles().Count(), 14);
    const struct {
        const char* name;
        THandleKind kind;
        double x, y;
    } expected[] = {
        {"lefttop", pkLeftTop, 0, 0},         {"top", pkTop, 0.5, 0},
        {"righttop", pkRightTop, 1, 0},       {"right", pkRight, 1, 0.5},
        {"rightbottom", pkRightBottom, 1, 1}, {"bottom", pkBottom, 0.5, 1},
        {"leftbottom", pkLeftBottom, 0, 1},   {"left", pkLeft, 0, 0.5},
        {nullptr, pkRotateLeftTop, 0, 0},     {nullptr, pkRotateRightTop, 1, 0},
        {nullptr, pkRotateRightBottom, 1, 1}, {nullptr, pkRotateLeftBottom, 0, 1},
        {"rotate", pkRotate, 0.5, -0.2},      {"rotatecenter", pkRotateCenter, 0.5, 0.5}};
    QSet<QString> names;
    for (int i = 0; i < 14; ++i) {
        const TCtrlHandle* h = g->CtrlHandles()[i];
        EXPECT_EQ(h->Kind, expected[i].kind) << i;
        EXPECT_DOUBLE_EQ(h->X, expected[i].x) << i;
        EXPECT_DOUBLE_EQ(h->Y, expected[i].y) << i;
        if (expected[i].name) {
            EXPECT_EQ(h->Name, QString::fromLatin1(expected[i].name));
        }
        EXPECT_EQ(h->Align, i == 12 ? paTop : paScale);
        names.insert(h->Name);
    }
    EXPECT_EQ(names.size(), 14); // default names differ per handle
    EXPECT_DOUBLE_EQ(g->Border().Width, 0.01);
    EXPECT_TRUE(g->HasState(dsCanResize) && g->HasState(dsCanRotate));

    root->AddGraph(g);
    g->SetGraphBounds(true, 2, 3, 4, 5, 0);
    EXPECT_DOUBLE_EQ(g->HandleByName("RightBottom")->X, 4); // names ignore case
    EXPECT_DOUBLE_EQ(g->HandleY("rightbottom"), 5);
    EXPECT_DOUBLE_EQ(g->HandleX("right"), 4);
    EXPECT_DOUBLE_EQ(g->HandleY("right"), 2.5);
    EXPECT_DOUBLE_EQ(g->HandleX("rotate"), 2);
    EXPECT_DOUBLE_EQ(g->HandleY("rotate"), -0.2);
    EXPECT_EQ(g->HandleX("nosuchhandle"), 0);
    EXPECT_EQ(g->HandleByKind(pkCtrlHandle), nullptr);
}

TEST_F(ModelTest, AnglesAreRoundedHalfToEvenAndWrapped) {
    TGraph* g = Add<TGraph>(1, 1, 2, 2);
    const struct {
        double asked;
        int stored;
    } cases[] = {{-30, 330}, {360, 0}, {44.5, 44}, {45.5, 46}, {725, 5}, {-390, 330}, {359.6, 0}};
    for (const auto& c : cases) {
        g->SetGraphBounds(false, 1, 1, 2, 2, 0);
        g->SetGraphBounds(false, g->Left(), g->Top(), 2, 2, c.asked);
        EXPECT_EQ(g->Angle(), c.stored) << c.asked;
    }
}

TEST_F(ModelTest, RotationKeepsThePivotMovingDoesNotCorrect) {
    TGraph* g = Add<TGraph>(1, 2, 4, 2);
    const TGPPointF pivot = Doc(g, g->RotateCenter().X, g->RotateCenter().Y);
    EXPECT_PT(pivot, 3, 3);
    g->SetAngle(90);
    EXPECT_PT(Doc(g, g->RotateCenter().X, g->RotateCenter().Y), 3, 3);
    EXPECT_NE(g->Left(), 1); // origin moved to keep the pivot
    const double l = g->Left(), t = g->Top();
    g->SetGraphBounds(true, l + 1, t, 4, 2, 90);
    EXPECT_DOUBLE_EQ(g->Left(), l + 1);
    EXPECT_DOUBLE_EQ(g->Top(), t);
}

TEST_F(ModelTest, NonPositiveSizeOrNoParentChangesNothing) {
    TGraph* g = Add<TGraph>(1, 1, 2, 3);
    repaints = 0;
    for (auto [w, h] : {std::pair{0.0, 1.0}, {1.0, 0.0}, {-2.0, 1.0}}) {
        g->SetGraphBounds(true, 5, 5, w, h, 45);
        EXPECT_EQ(g->Bounds(), (TFloatRect{1, 1, 3, 4}));
        EXPECT_EQ(g->Angle(), 0);
    }
    EXPECT_EQ(repaints, 0);
    TGraph detached;
    detached.SetGraphBounds(true, 5, 5, 2, 2, 10);
    EXPECT_EQ(detached.Bounds(), (TFloatRect{0, 0, 1, 1}));
    EXPECT_DOUBLE_EQ(detached.HandleX("right"), 1);
}

TEST_F(ModelTest, HandlesRealignByTheirAlign) {
    TGraph* g = Add<TGraph>(0, 0, 2, 4);
    g->CtrlHandles().Clear();
    const THandleAlgin aligns[] = {paScale,   paLeft,       paTop,      paRight,       paBottom,
                                   paLeftTop, paLeftBottom, paRightTop, paRightBottom, paNone};
    // New size 3 x 8: scale 1.5 / 2, shift +1 / +4, from a handle at (1, 1).
    const std::pair<double, double> expected[] = {{1.5, 2}, {1, 2}, {1.5, 1}, {2, 2}, {1.5, 5},
                                                  {1, 1},   {1, 5}, {2, 1},   {2, 5}, {1, 1}};
    for (THandleAlgin a : aligns)
        g->CtrlHandles().Add(QString(), pkFreeHandle, 1, 1, a);
    TCtrlHandle* fixed = g->CtrlHandles().Add(QString(), pkFreeHandle, 1, 1, paScale);
    fixed->DisableAlign = true;
    g->SetGraphBounds(true, 0, 0, 3, 8, 0);
    for (int i = 0; i < 10; ++i) {
        EXPECT_DOUBLE_EQ(g->CtrlHandles()[i]->X, expected[i].first) << i;
        EXPECT_DOUBLE_EQ(g->CtrlHandles()[i]->Y, expected[i].second) << i;
    }
    EXPECT_DOUBLE_EQ(fixed->X, 1);
    EXPECT_DOUBLE_EQ(fixed->Y, 1);
}

TEST_F(ModelTest, GroupMembersScaleWithTheirGroup) {
    TGraph* group = Add<TGraph>(0, 0, 4, 4);
    TRectangle* a = new TRectangle();
    group->AddGraph(a);
    a->SetGraphBounds(false, 1, 1, 2, 1, 0);
    TRectangle* fixed = new TRectangle();
    group->AddGraph(fixed);
    fixed->SetAlign(salLeft);
    fixed->SetGraphBounds(false, 1, 1, 2, 1, 0);
    group->SetGraphBounds(true, 0, 0, 8, 2, 0);
    EXPECT_NEAR(a->Left(), 2, 1e-5);
    EXPECT_NEAR(a->Top(), 0.5, 1e-5);
    EXPECT_NEAR(a->Width(), 4, 1e-5);
    EXPECT_NEAR(a->Height(), 0.5, 1e-5);
    EXPECT_NEAR(a->HandleX("rightbottom"), 4, 1e-5);
    EXPECT_EQ(fixed->Bounds(), (TFloatRect{1, 1, 3, 2}));
}

TEST_F(ModelTest, FitToHandlesMovesTheBoxOntoItsHandles) {
    auto* p = Add<TPolygon>(1, 1, 1, 1);
    p->CtrlHandles().Clear();
    p->AddVertex(0.5, 0.5);
    p->AddVertex(2.5, 0.5);
    p->AddVertex(1.5, 3.5);
    p->FitToHandles();
    EXPECT_NEAR(p->Left(), 1.5, 1e-6);
    EXPECT_NEAR(p->Top(), 1.5, 1e-6);
    EXPECT_NEAR(p->Width(), 2, 1e-6);
    EXPECT_NEAR(p->Height(), 3, 1e-6);
    EXPECT_DOUBLE_EQ(p->CtrlHandles()[0]->X, 0);
}

TEST_F(ModelTest, UnitChangeConvertsTheTreeAndThePageLayout) {
    TGraph* g = Add<TRectangle>(1, 2, 3, 0.5);
    g->Border().Width = 0.1;
    doc.PageOptions()->SetLabelWidth(2);
    doc.SetUnitType(Millimeter);
    EXPECT_NEAR(g->Left(), 25.4, 1e-4);
    EXPECT_NEAR(g->Top(), 50.8, 1e-4);
    EXPECT_NEAR(g->Width(), 76.2, 1e-4);
    EXPECT_NEAR(g->Border().Width, 2.54, 1e-5);
    EXPECT_NEAR(g->HandleX("rightbottom"), 76.2, 1e-4);
    EXPECT_NEAR(g->RotateCenter().X, 38.1, 1e-4);
    EXPECT_NEAR(doc.PageOptions()->LabelWidth(), 50.8, 1e-4);
    EXPECT_EQ(g->Angle(), 0);

    // Centimetre documents hold millimetres: switching between the two changes no number.
    doc.SetUnitType(Centimeter);
    EXPECT_NEAR(g->Left(), 25.4, 1e-4);
    doc.SetUnitType(Millimeter);
    EXPECT_NEAR(g->Left(), 25.4, 1e-4);
    doc.SetUnitType(Pt);
    EXPECT_NEAR(g->Left(), 72, 1e-3);
}

TEST_F(ModelTest, HandleHitRectangleIsStrictlyInsideSixPixels) {
    TGraph* g = Add<TRectangle>(1, 1, 2, 2);
    const TCtrlHandle* lt = g->HandleByName("lefttop");
    EXPECT_EQ(g->HandleAtPoint(0.06, 0), nullptr);
    EXPECT_EQ(g->HandleAtPoint(0.0599, 0.0599), lt);
    // The host may widen the rectangle.
    root->OnGetPointRectEvent = [](TRootGraph*, TGraph*, TFloatRect& r, TCtrlHandle*) {
        r.Left -= 1;
        r.Right += 1;
        r.Top -= 1;
        r.Bottom += 1;
    };
    EXPECT_EQ(g->HandleAtPoint(-0.9, -0.9), lt);
    root->OnGetPointRectEvent = nullptr;
    // Snap handles are not grabbed.
    EXPECT_EQ(g->HandleAtPoint(1, 1)->Kind, pkGraphSnapHandle);
    EXPECT_EQ(g->GrabHandleAtPoint(1, 1), nullptr);
}

TEST_F(ModelTest, HitTestingSkipsLockedAndAnswersGroupsForMembers) {
    // The editor ignores an answer that is the root itself.
    auto hit = [&](double x, double y) {
        TGraph* g = root->GraphByPoint(x, y);
        return g == root ? nullptr : g;
    };
    TRectangle* a = Add<TRectangle>(0, 0, 2, 2);
    TRectangle* b = Add<TRectangle>(1, 1, 2, 2);
    EXPECT_EQ(hit(1.5, 1.5), b); // topmost wins
    EXPECT_EQ(hit(0.5, 0.5), a);
    EXPECT_EQ(hit(5, 5), nullptr);
    b->SetLocked(true);
    EXPECT_EQ(hit(1.5, 1.5), a);

    TGraph* group = Add<TGraph>(4, 4, 2, 2);
    TRectangle* member = new TRectangle();
    group->AddGraph(member);
    member->SetGraphBounds(false, 0, 0, 1, 1, 0);
    member->SetGrouped(true);
    EXPECT_EQ(hit(4.5, 4.5), group);
    EXPECT_EQ(hit(5.5, 5.5), nullptr); // inside the group, outside its member
    group->SetLocked(true);
    EXPECT_EQ(hit(4.5, 4.5), nullptr);

    // A focused element is hit on a handle outside its box (the rotate handle above it).
    a->SetDesignState(a->DesignState() + TDesignStates{dsFocused});
    a->SetEditMode(emResizeAndRotate);
    EXPECT_EQ(hit(1, -0.2), a);
    a->SetDesignState(a->DesignState() - TDesignStates{dsFocused});
    EXPECT_EQ(hit(1, -0.2), nullptr);
}

TEST_F(ModelTest, RubberBandSelectionFocusesTheLastEnclosed) {
    TRectangle* a = Add<TRectangle>(1, 1, 1, 1);
    TRectangle* b = Add<TRectangle>(3, 1, 1, 1);
    TRectangle* locked = Add<TRectangle>(1, 3, 1, 1);
    locked->SetLocked(true);
    TRectangle* c = Add<TRectangle>(3, 3, 1, 1);
    TRectangle* outside = Add<TRectangle>(3, 3, 5, 1);
    Drag(0.5, 0.5, 4.5, 4.5);
    EXPECT_TRUE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    EXPECT_TRUE(c->IsFocused());
    EXPECT_FALSE(c->IsSelected());
    EXPECT_FALSE(locked->IsSelected() || locked->IsFocused());
    EXPECT_FALSE(outside->IsSelected() || outside->IsFocused());
    EXPECT_EQ(root->Focused(), c);
    EXPECT_EQ(root->SelectedGraphs(), (std::vector<TGraph*>{a, b, c}));
    // A click on empty space clears the selection.
    Click(9, 9);
    EXPECT_TRUE(root->SelectedGraphs().empty());
}

TEST_F(ModelTest, NotificationsReachTheTreeAndTheHost) {
    TRectangle* a = Add<TRectangle>(1, 1, 1, 1);
    EXPECT_EQ(added, 1);
    a->SetGraphName(QStringLiteral("Price Tag"));
    EXPECT_EQ(root->GraphByName(QStringLiteral("price TAG")), a);
    EXPECT_EQ(root->GraphByName(QStringLiteral("none")), nullptr);
    EXPECT_EQ(a->RootOf(), root);
    EXPECT_EQ(a->DocumentOf(), &doc);
    EXPECT_EQ(a->Notify(deGetRoot).Graph, root);

    // Detached or loading elements get no answers.
    TRectangle detached;
    EXPECT_TRUE(detached.Notify(deGetRoot).IsEmpty());
    a->SetLoading(true);
    EXPECT_TRUE(a->Notify(deGetRoot).IsEmpty());
    a->SetLoading(false);

    TGPGraphics* context = reinterpret_cast<TGPGraphics*>(0x1234);
    EXPECT_EQ(a->GetGraphicsContext(), nullptr);
    root->OnGetGraphics = [&](TRootGraph*, TGPGraphics*& g) { g = context; };
    EXPECT_EQ(a->GetGraphicsContext(), context);

    int cursor = 99;
    root->OnSetCursor = [&](TRootGraph*, int c) { cursor = c; };
    a->RequestCursor(crSizeAll);
    EXPECT_EQ(cursor, -22);

    undoPoints = 0;
    a->SetLocked(true);
    EXPECT_EQ(undoPoints, 1);
}

TEST_F(ModelTest, DesignModePropagatesToEveryMember) {
    TGraph* group = Add<TGraph>(0, 0, 2, 2);
    TGraph* inner = new TGraph();
    group->AddGraph(inner);
    TGraph* deepest = new TGraph();
    inner->AddGraph(deepest);
    root->SetDesignState(root->DesignState() + TDesignStates{dsDesignMode});
    EXPECT_TRUE(deepest->HasState(dsDesignMode));
    TGraph* later = Add<TGraph>(0, 0, 1, 1);
    EXPECT_TRUE(later->HasState(dsDesignMode)); // gained on adding
    root->SetDesignState(root->DesignState() - TDesignStates{dsDesignMode});
    EXPECT_FALSE(deepest->HasState(dsDesignMode));
    EXPECT_FALSE(later->HasState(dsDesignMode));
}

TEST_F(ModelTest, InnerTextIsDrawnAboveOtherMembers) {
    std::vector<TGraph*> order;
    TGraph* shape = Add<TGraph>(0, 0, 2, 2);
    auto* text = new FakeText();
    text->order = &order;
    shape->AddGraph(text);
    auto* r1 = new Recorder();
    r1->order = &order;
    shape->AddGraph(r1);
    auto* r2 = new Recorder();
    r2->order = &order;
    shape->AddGraph(r2);
    QImage img(50, 50, QImage::Format_ARGB32);
    TGPGraphics g(&img);
    doc.Draw(g);
    EXPECT_EQ(order, (std::vector<TGraph*>{r1, r2, text}));
    EXPECT_EQ(shape->TextGraphLink(), text);
    shape->SetText(QStringLiteral("abc"));
    EXPECT_EQ(shape->Text(), QStringLiteral("abc"));
    EXPECT_EQ(doc.CurGPGraphics, &g);
}

TEST_F(ModelTest, BoundsIncludeRotationAndRedrawMargins) {
    TGraph* g = Add<TGraph>(0, 0, 2, 2, 45);
    const TFloatRect b = g->GetAbsoluteBounds();
    EXPECT_NEAR(b.Width(), 2 * std::sqrt(2.0), 1e-5);
    const TFloatRect r = g->GetRedrawBounds();
    EXPECT_LE(r.Left, b.Left - 0.07 + 1e-9);
    EXPECT_GE(r.Width(), b.Width() + 0.14 - 1e-9);
}

TEST_F(ModelTest, CopyRebuildsMembersAndHandles) {
    TGraph* group = Add<TGraph>(1, 1, 4, 2);
    TLine* line = new TLine();
    group->AddGraph(line);
    line->SetGraphBounds(false, 0.5, 0.5, 2, 1, 0);
    group->Fill().Color = 0x123456;
    group->SetAngle(30);

    TGraph* copy = new TGraph();
    root->AddGraph(copy);
    copy->CopyFrom(group);
    EXPECT_EQ(copy->Bounds(), group->Bounds());
    EXPECT_EQ(copy->Angle(), 0);
    EXPECT_EQ(copy->Fill().Color, 0x123456u);
    ASSERT_EQ(copy->Graphs().Count(), 1);
    TGraph* m = copy->Graphs()[0];
    EXPECT_EQ(m->ClassName(), QStringLiteral("TLine"));
    EXPECT_TRUE(m->Grouped());
    EXPECT_EQ(m->Bounds(), line->Bounds());
    EXPECT_EQ(m->CtrlHandles().Count(), 3);
    // Centre handles are re-linked inside the copy, not to the source.
    EXPECT_EQ(m->HandleByName("start")->CenterHandle(), m->HandleByName("end"));
    EXPECT_EQ(copy->CtrlHandles().Count(), group->CtrlHandles().Count());
}

TEST_F(ModelTest, ConnectionsAreRelinkedByNameAfterLoading) {
    TRectangle* rect = Add<TRectangle>(1, 1, 2, 1);
    TLine* line = Add<TLine>(4, 1, 2, 1);
    rect->SetName(QStringLiteral("Box"));
    line->SetName(QStringLiteral("Wire"));
    TCtrlHandle* snap = rect->CtrlHandles()[14];
    ASSERT_EQ(snap->Kind, pkSnapHandle);
    snap->SetConnectedCtrlHandlesList(QStringLiteral("wire=END"));
    line->HandleByName("start")->SetCenterHandle(nullptr);
    line->HandleByName("start")->SetCenterHandleName(QStringLiteral("end"));
    root->Loaded();
    ASSERT_EQ(snap->ConnectedCtrlHandles().size(), 1u);
    EXPECT_EQ(snap->ConnectedCtrlHandles()[0], line->HandleByName("end"));
    EXPECT_EQ(line->HandleByName("end")->DockGraph(), rect);
    EXPECT_EQ(line->HandleByName("start")->CenterHandle(), line->HandleByName("end"));
    EXPECT_EQ(snap->ConnectedCtrlHandlesList(), QStringLiteral("Wire=end"));

    // Unnamed elements resolve to the root, which has no handles: nothing is linked.
    TCtrlHandle* other = rect->CtrlHandles()[15];
    other->SetConnectedCtrlHandlesList(QStringLiteral("=start"));
    root->Loaded();
    EXPECT_TRUE(other->ConnectedCtrlHandles().empty());

    // Destroying the line drops it from the rectangle's list.
    delete line;
    EXPECT_TRUE(snap->ConnectedCtrlHandles().empty());
}

TEST_F(ModelTest, ClassRegistryCreatesEveryBasicClass) {
    for (const char* name :
         {"TGraph", "TRootGraph", "TRectangle", "TRoundRect", "TEllipse", "TLine", "TPolygon",
          "TRegularPolygon", "TPolyline", "TSpline", "TFillSpline", "TBezier", "TFillBezier"}) {
        std::unique_ptr<TGraph> g(CreateGraphByClassName(QString::fromLatin1(name).toLower()));
        ASSERT_TRUE(g) << name;
        EXPECT_EQ(g->ClassName(), QString::fromLatin1(name));
        EXPECT_EQ(g->GraphName(), QString::fromLatin1(name));
    }
    EXPECT_EQ(CreateGraphByClassName(QStringLiteral("TNoSuchGraph")), nullptr);
    RegisterGraphClass(QStringLiteral("FakeText"), [] { return new FakeText(); });
    std::unique_ptr<TGraph> t(CreateGraphByClassName(QStringLiteral("FakeText")));
    EXPECT_TRUE(t && t->IsTextGraph());
}

TEST_F(ModelTest, DocumentDrawSizesTheRootToTheLabel) {
    doc.PageOptions()->SetLabelWidth(3);
    doc.PageOptions()->SetLabelHeight(2);
    QImage img(400, 300, QImage::Format_ARGB32);
    img.fill(Qt::white);
    TRectangle* r = Add<TRectangle>(0.5, 0.5, 1, 1);
    r->Fill().Color = 0x0000FF; // red
    {
        TGPGraphics g(&img);
        g.SetPageUnit(UnitInch);
        doc.Draw(g);
    }
    EXPECT_EQ(root->Width(), 3);
    EXPECT_EQ(root->Height(), 2);
    EXPECT_EQ(QColor(img.pixel(96, 96)), QColor(Qt::red));
    EXPECT_EQ(QColor(img.pixel(200, 96)), QColor(Qt::white));
    doc.Clear();
    EXPECT_EQ(doc.GraphRoot()->Graphs().Count(), 0);
}

TEST_F(ModelTest, InnerTextIsCreatedAsTheFirstGroupedMember) {
    RegisterGraphClass(QStringLiteral("TTextGraph"), [] { return new FakeText(); });
    TRectangle* r = Add<TRectangle>(1, 1, 3, 2);
    TEllipse* member = new TEllipse();
    r->AddGraph(member);
    member->SetGrouped(true);
    TGraph* text = r->CreateInnerText();
    ASSERT_TRUE(text);
    EXPECT_EQ(r->Graphs()[0], text);
    EXPECT_TRUE(text->Grouped());
    EXPECT_EQ(text->Bounds(), (TFloatRect{0, 0, 3, 2}));
    EXPECT_EQ(r->TextGraphLink(), text);
    EXPECT_EQ(r->CreateInnerText(), nullptr); // only one
    // Grouped inner text is never selected on its own.
    Drag(0, 0, 6, 6);
    EXPECT_TRUE(r->IsFocused());
    EXPECT_FALSE(text->IsFocused() || text->IsSelected());
}

TEST_F(ModelTest, ReadingStoresValuesWithoutSideEffects) {
    TRectangle* r = Add<TRectangle>(1, 1, 2, 2);
    r->SetLoading(true);
    repaints = 0;
    r->SetWidth(5);
    r->SetAngle(400); // stays as read
    r->HandleByKind(pkRotate)->Enabled = true;
    r->SetEditMode(emRotate);
    EXPECT_EQ(r->Width(), 5);
    EXPECT_EQ(r->Angle(), 400);
    EXPECT_DOUBLE_EQ(r->HandleX("rightbottom"), 2); // handles are read, not realigned
    EXPECT_EQ(r->EditMode(), emRotate);
    EXPECT_TRUE(r->HandleByKind(pkRotate)->Enabled);
    EXPECT_TRUE(r->HandleByKind(pkLeftTop)->Enabled);
    EXPECT_EQ(repaints, 0);
    root->Loaded();
    EXPECT_FALSE(r->IsLoading());
    r->SetGraphBounds(false, r->Left(), r->Top(), 5, 2, r->Angle());
    EXPECT_EQ(r->Angle(), 40); // the next change reduces it
}
