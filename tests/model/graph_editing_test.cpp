// Editing driven through the root as the editor does it: resizing, rotating, moving with
// snapping, grouping, locking, edit modes, undo points and docked connectors.
#include "model_fixture.h"

using namespace strellis;
using namespace strellis::testing;

namespace {

class FakeText : public TGraph {
public:
    bool IsTextGraph() const override { return true; }
};

std::vector<TGPPointF> Corners(const TGraph* g) {
    return {g->FromGraphCoord(0, 0), g->FromGraphCoord(g->Width(), 0),
            g->FromGraphCoord(0, g->Height()), g->FromGraphCoord(g->Width(), g->Height())};
}

void ExpectSameCorners(const std::vector<TGPPointF>& a, const std::vector<TGPPointF>& b,
                       const char* what) {
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_NEAR(a[i].X, b[i].X, 2e-3) << what << " corner " << i;
        EXPECT_NEAR(a[i].Y, b[i].Y, 2e-3) << what << " corner " << i;
    }
}

} // namespace

TEST_F(ModelTest, ResizeHandlesOfAnUnrotatedElement) {
    TRectangle* r = Add<TRectangle>(1, 1, 2, 1);
    Click(1.5, 1.5); // focus
    ASSERT_TRUE(r->IsFocused());
    Drag(3, 2, 4, 2.5); // "rightbottom" by (+1, +0.5)
    EXPECT_EQ(r->Bounds(), (TFloatRect{1, 1, 4, 2.5}));
    const TFloatRect before = r->Bounds();
    Drag(1, 1.75, 4.5, 1.75, {}, 1); // "left" by +3.5 would give a negative width
    EXPECT_EQ(r->Bounds(), before);
    // Dragged further in steps, the element stops at its last positive width.
    Drag(1, 1.75, 4.5, 1.75, {}, 4);
    EXPECT_NEAR(r->Width(), 0.375, 1e-9);
    EXPECT_NEAR(r->Left() + r->Width(), 4, 1e-9);
}

TEST_F(ModelTest, EveryResizeHandleOfARotatedElementKeepsTheOppositeSideFixed) {
    TRectangle* r = Add<TRectangle>(5, 5, 4, 2, 30);
    ASSERT_EQ(r->Angle(), 30);
    const double l0 = r->Left(), t0 = r->Top();
    const double dx = 0.4, dy = 0.3;
    const struct {
        const char* handle;
        double w, h;     // expected size
        double fx, fy;   // fixed point, old local coordinates
        double nfx, nfy; // the same point in the new local frame
    } cases[] = {
        {"left", 4 - dx, 2, 4, 0, 4 - dx, 0},
        {"right", 4 + dx, 2, 0, 0, 0, 0},
        {"top", 4, 2 - dy, 0, 2, 0, 2 - dy},
        {"bottom", 4, 2 + dy, 0, 0, 0, 0},
        {"lefttop", 4 - dx, 2 - dy, 4, 2, 4 - dx, 2 - dy},
        {"righttop", 4 + dx, 2 - dy, 0, 2, 0, 2 - dy},
        {"leftbottom", 4 - dx, 2 + dy, 4, 0, 4 - dx, 0},
        {"rightbottom", 4 + dx, 2 + dy, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        r->SetGraphBounds(false, l0, t0, 4, 2, 30);
        Click(Doc(r, 2, 1).X, Doc(r, 2, 1).Y);
        ASSERT_TRUE(r->IsFocused());
        const TGPPointF fixed = Doc(r, c.fx, c.fy);
        TCtrlHandle* h = r->HandleByName(c.handle);
        const TGPPointF from = Doc(r, h->X, h->Y);
        const TGPPointF to = Doc(r, h->X + dx, h->Y + dy);
        Drag(from.X, from.Y, to.X, to.Y);
        EXPECT_NEAR(r->Width(), c.w, 1e-3) << c.handle;
        EXPECT_NEAR(r->Height(), c.h, 1e-3) << c.handle;
        EXPECT_EQ(r->Angle(), 30) << c.handle;
        const TGPPointF now = Doc(r, c.nfx, c.nfy);
        EXPECT_NEAR(now.X, fixed.X, 1e-3) << c.handle;
        EXPECT_NEAR(now.Y, fixed.Y, 1e-3) << c.handle;
        EXPECT_NEAR(r->HandleX("rightbottom"), c.w, 1e-3) << c.handle;
    }
}

TEST_F(ModelTest, RotateHandleTurnsAboutTheCentreAcrossZero) {
    TRectangle* r = Add<TRectangle>(2, 2, 2, 2);
    root->SetEditMode(emResizeAndRotate);
    Click(3.5, 3.5);
    const TGPPointF pivot = Doc(r, r->RotateCenter().X, r->RotateCenter().Y);
    TCtrlHandle* rot = r->HandleByName("rotate");
    ASSERT_TRUE(rot->Enabled);
    const TGPPointF from = Doc(r, rot->X, rot->Y);
    Drag(from.X, from.Y, 2.0, 1.8); // to the upper left of the centre
    EXPECT_GE(r->Angle(), 270);
    EXPECT_LE(r->Angle(), 359);
    const int expected =
        int(std::nearbyint(360 + 180 + std::atan2(1.2, 1.0) * 180 / M_PI - 270)) % 360;
    EXPECT_NEAR(r->Angle(), expected, 1);
    EXPECT_PT(Doc(r, r->RotateCenter().X, r->RotateCenter().Y), pivot.X, pivot.Y);

    // Turn on clockwise past 0 degrees: from 320 by +50 gives 10, not a wrapped negative.
    r->SetGraphBounds(false, r->Left(), r->Top(), 2, 2, 320);
    const TGPPointF c = Doc(r, r->RotateCenter().X, r->RotateCenter().Y);
    const TGPPointF h = Doc(r, rot->X, rot->Y);
    const double radius = std::hypot(h.X - c.X, h.Y - c.Y);
    const double target = (270.0 + 10.0) * M_PI / 180;
    Drag(h.X, h.Y, c.X + radius * std::cos(target), c.Y + radius * std::sin(target));
    EXPECT_EQ(r->Angle(), 10);
    EXPECT_PT(Doc(r, r->RotateCenter().X, r->RotateCenter().Y), c.X, c.Y);
}

TEST_F(ModelTest, MovingASelectionSnapsEveryElementToTheGrid) {
    TRectangle* a = Add<TRectangle>(1, 1, 1, 1);
    TRectangle* b = Add<TRectangle>(3, 1, 1, 1);
    TRectangle* c = Add<TRectangle>(5, 5, 1, 1);
    root->SetSnapToGrid(true);
    Click(1.5, 1.4);
    Click(3.5, 1.4, TShiftState{ssCtrl});
    EXPECT_TRUE(a->IsSelected());
    EXPECT_TRUE(b->IsFocused());
    Drag(3.5, 1.4, 4.33, 2.41);
    for (TGraph* g : {static_cast<TGraph*>(a), static_cast<TGraph*>(b)}) {
        EXPECT_NEAR(std::remainder(g->Left(), 0.25), 0, 1e-9);
        EXPECT_NEAR(std::remainder(g->Top(), 0.25), 0, 1e-9);
    }
    EXPECT_NEAR(b->Left(), 3.75, 1e-9);
    EXPECT_NEAR(b->Top(), 2, 1e-9);
    EXPECT_NEAR(a->Left() - 1, b->Left() - 3, 0.25 + 1e-9);
    EXPECT_NEAR(a->Top() - 1, b->Top() - 1, 0.25 + 1e-9);
    EXPECT_GT(a->Left(), 1);
    EXPECT_EQ(c->Bounds(), (TFloatRect{5, 5, 6, 6}));
}

TEST_F(ModelTest, GroupingThreeAndUngroupingRestoresTheirPlaces) {
    TRectangle* a = Add<TRectangle>(1, 1, 1, 1);
    TEllipse* b = Add<TEllipse>(3, 1, 1, 1, 30);
    TLine* c = Add<TLine>(2, 3, 2, 1);
    TRectangle* other = Add<TRectangle>(8, 8, 1, 1);
    Drag(0.5, 0.5, 5, 5);
    const std::vector<TGraph*> members{a, b, c};
    std::vector<std::vector<TGPPointF>> before;
    TFloatRect box{1e9, 1e9, -1e9, -1e9};
    for (TGraph* g : members) {
        before.push_back(Corners(g));
        const TFloatRect r = g->GetAbsoluteBounds();
        box = {std::min(box.Left, r.Left), std::min(box.Top, r.Top), std::max(box.Right, r.Right),
               std::max(box.Bottom, r.Bottom)};
    }
    undoPoints = 0;
    TGraph* group = doc.GroupSelected();
    ASSERT_TRUE(group);
    EXPECT_EQ(undoPoints, 1);
    EXPECT_EQ(root->Graphs()[root->Graphs().Count() - 1], group);
    EXPECT_EQ(root->Graphs().Count(), 2);
    EXPECT_NEAR(group->Left(), box.Left, 1e-4);
    EXPECT_NEAR(group->Top(), box.Top, 1e-4);
    EXPECT_NEAR(group->Width(), box.Width(), 1e-4);
    EXPECT_NEAR(group->Height(), box.Height(), 1e-4);
    EXPECT_TRUE(group->IsFocused());
    ASSERT_EQ(group->Graphs().Count(), 3);
    for (size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(members[i]->Parent(), group);
        EXPECT_TRUE(members[i]->Grouped());
        EXPECT_FALSE(members[i]->IsFocused() || members[i]->IsSelected());
        ExpectSameCorners(Corners(members[i]), before[i], "grouped");
    }
    EXPECT_NEAR(a->Left(), 1 - box.Left, 1e-4);
    // Members are not hit alone; the group is.
    EXPECT_EQ(root->GraphByPoint(1.5, 1.5), group);

    // Turn the group, then ungroup: every member keeps its place on the label.
    group->SetAngle(90);
    std::vector<std::vector<TGPPointF>> turned;
    for (TGraph* g : members)
        turned.push_back(Corners(g));
    ASSERT_TRUE(group->CanUngroup());
    group->Ungroup();
    EXPECT_EQ(group->Graphs().Count(), 0);
    for (size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(members[i]->Parent(), root);
        EXPECT_FALSE(members[i]->Grouped());
        EXPECT_TRUE(members[i]->IsSelected());
    }
    ExpectSameCorners(Corners(a), turned[0], "rectangle");
    ExpectSameCorners(Corners(b), turned[1], "ellipse");
    EXPECT_EQ(a->Angle(), 90);
    EXPECT_EQ(b->Angle(), 120);
    // A line has no rotation-centre handle: it keeps its own angle, only its origin moves.
    EXPECT_EQ(c->Angle(), 0);
    EXPECT_PT(Doc(c, 0, 0), turned[2][0].X, turned[2][0].Y);
    EXPECT_FALSE(group->CanUngroup());
    delete group;
    EXPECT_EQ(root->Graphs().Count(), 4);
    (void)other;
}

TEST_F(ModelTest, LockedMemberStaysInsideOnUngroup) {
    TRectangle* a = Add<TRectangle>(1, 1, 1, 1);
    TRectangle* b = Add<TRectangle>(3, 1, 1, 1);
    TRectangle* c = Add<TRectangle>(5, 1, 1, 1);
    Drag(0.5, 0.5, 6.5, 2.5);
    TGraph* group = doc.GroupSelected();
    ASSERT_TRUE(group);
    b->SetLocked(true);
    group->Ungroup();
    EXPECT_EQ(a->Parent(), root);
    EXPECT_EQ(c->Parent(), root);
    EXPECT_EQ(b->Parent(), group);
    EXPECT_TRUE(b->Grouped());
    EXPECT_FALSE(group->CanUngroup());
    undoPoints = 0;
    group->Ungroup(); // nothing left to take out: no undo point
    EXPECT_EQ(undoPoints, 0);
    // A locked element is not collected for grouping.
    Drag(0.5, 0.5, 6.5, 2.5);
    c->SetLocked(true);
    TGraph* second = root->GroupSelected();
    ASSERT_TRUE(second);
    EXPECT_EQ(c->Parent(), root);
    EXPECT_EQ(a->Parent(), second);
}

TEST_F(ModelTest, UndoPointsPrecedeEveryUserChange) {
    TRectangle* r = Add<TRectangle>(1, 1, 2, 2);
    undoPoints = 0;
    Click(2, 2); // focusing click: nothing changes, no undo point
    EXPECT_EQ(undoPoints, 0);
    Drag(2, 2, 3, 3); // press on the focused element
    EXPECT_EQ(undoPoints, 1);
    Click(9, 9);
    Drag(3, 3, 4, 4); // focusing press that drags: recorded before the move
    EXPECT_EQ(undoPoints, 2);
    EXPECT_EQ(r->Left(), 3);
    r->SetLocked(true);
    EXPECT_EQ(undoPoints, 3);
}

TEST_F(ModelTest, EditModesEnableHandlesByKind) {
    TRectangle* r = Add<TRectangle>(1, 1, 2, 2);
    auto enabled = [&](THandleKind k) { return r->HandleByKind(k)->Enabled; };
    const struct {
        TGraphEditMode mode;
        bool resize, sides, rotateCorners, rotate, centre;
    } cases[] = {{emResize, true, true, false, false, false},
                 {emRotate, false, true, true, false, true},
                 {emResizeAndRotate, true, true, false, true, true}};
    for (const auto& c : cases) {
        r->SetEditMode(c.mode);
        EXPECT_EQ(r->EditMode(), c.mode);
        EXPECT_EQ(enabled(pkLeftTop), c.resize) << c.mode;
        EXPECT_EQ(enabled(pkRightBottom), c.resize) << c.mode;
        EXPECT_EQ(enabled(pkLeft), c.sides) << c.mode;
        EXPECT_EQ(enabled(pkRotateLeftTop), c.rotateCorners) << c.mode;
        EXPECT_EQ(enabled(pkRotate), c.rotate) << c.mode;
        EXPECT_EQ(enabled(pkRotateCenter), c.centre) << c.mode;
        EXPECT_TRUE(enabled(pkSnapHandle)) << c.mode;
    }
    // A rectangle cannot edit segments: its mode stays, but members are still asked.
    r->SetEditMode(emSegment);
    EXPECT_EQ(r->EditMode(), emResizeAndRotate);
    TPolygon* p = new TPolygon();
    r->AddGraph(p);
    p->AddVertex(0.2, 0.2);
    r->SetEditMode(emSegment);
    EXPECT_EQ(p->EditMode(), emSegment);
    EXPECT_TRUE(p->HandleByName("vertex16")->Enabled);
    EXPECT_FALSE(p->HandleByKind(pkLeftTop)->Enabled);
}

TEST_F(ModelTest, ShapePointsMoveByTheirMoveStyle) {
    TLine* line = Add<TLine>(1, 1, 2, 1);
    TCtrlHandle* top = line->HandleByName("top");
    line->MoveHandle(top, 0.5, 1.5); // below the bottom edge: stays
    EXPECT_DOUBLE_EQ(top->Y, 0);
    line->MoveHandle(top, 0.3, 0.4); // only vertically
    EXPECT_DOUBLE_EQ(top->Y, 0.4);
    EXPECT_DOUBLE_EQ(top->X, 1); // the middle of the 2 wide line

    TPolygon* p = Add<TPolygon>(1, 1, 2, 2);
    TCtrlHandle* centre = p->AddVertex(1, 1);
    TCtrlHandle* onCircle = p->AddVertex(2, 1);
    onCircle->MoveStyle = msEllipse;
    onCircle->SetCenterHandle(centre);
    p->MoveHandle(onCircle, 1, 3);
    EXPECT_NEAR(onCircle->X, 1, 1e-9);
    EXPECT_NEAR(onCircle->Y, 2, 1e-9);
    // A vertex may leave the box; the box is not refitted.
    p->MoveHandle(centre, 3.5, -1);
    EXPECT_EQ(p->Width(), 2);
}

TEST_F(ModelTest, DoubleClickAsksTheHostToEditTheInnerText) {
    TRectangle* r = Add<TRectangle>(1, 1, 2, 2);
    FakeText* text = new FakeText();
    r->AddGraph(text);
    r->Graphs().Move(r->Graphs().IndexOf(text), 0);
    text->SetGrouped(true);
    Click(1.5, 1.5, TShiftState{ssDouble});
    EXPECT_EQ(editedText, text);
    EXPECT_TRUE(r->IsFocused());
}

TEST_F(ModelTest, DockedLineEndFollowsTheRectangleAndUndocksWhenTheLineMoves) {
    TRectangle* rect = Add<TRectangle>(6, 0.5, 2, 1);
    TLine* line = Add<TLine>(2, 3, 2, 1);
    TCtrlHandle* end = line->HandleByName("end");
    TCtrlHandle* leftSnap = rect->CtrlHandles()[14];
    ASSERT_EQ(leftSnap->Kind, pkSnapHandle);
    ASSERT_EQ(Doc(rect, leftSnap->X, leftSnap->Y), TGPPointF(6, 1));

    Click(3, 3.02); // focus the line
    ASSERT_TRUE(line->IsFocused());
    root->MouseDown(mbLeft, {}, 4, 3);
    ASSERT_EQ(line->DownHandle(), end);
    root->MouseMove(TShiftState{ssLeft}, 5, 2);
    root->MouseMove(TShiftState{ssLeft}, 6, 1);
    EXPECT_TRUE(leftSnap->SnapHighlight);
    root->MouseUp(mbLeft, {}, 6, 1);
    EXPECT_FALSE(leftSnap->SnapHighlight);
    ASSERT_EQ(leftSnap->ConnectedCtrlHandles().size(), 1u);
    EXPECT_EQ(leftSnap->ConnectedCtrlHandles()[0], end);
    EXPECT_EQ(end->DockGraph(), rect);
    EXPECT_NEAR(end->AbsolutePos().X, 6, 0.05);
    EXPECT_NEAR(end->AbsolutePos().Y, 1, 0.05);
    const TGPPointF start = line->HandleByName("start")->AbsolutePos();
    EXPECT_PT(start, 2, 3);

    // Moving the rectangle drags the docked end along; the other end stays.
    Click(6.5, 0.8);
    ASSERT_TRUE(rect->IsFocused());
    Drag(6.5, 0.8, 7.5, 1.8);
    EXPECT_EQ(rect->Left(), 7);
    EXPECT_NEAR(end->AbsolutePos().X, 7, 0.05);
    EXPECT_NEAR(end->AbsolutePos().Y, 2, 0.05);
    EXPECT_NEAR(line->HandleByName("start")->AbsolutePos().X, start.X, 1e-3);
    EXPECT_NEAR(line->HandleByName("start")->AbsolutePos().Y, start.Y, 1e-3);
    EXPECT_EQ(end->DockGraph(), rect);

    // Moving the line itself undocks it.
    const TGPPointF mid = Doc(line, line->Width() / 2, 0.02);
    Click(mid.X, mid.Y);
    ASSERT_TRUE(line->IsFocused());
    Drag(mid.X, mid.Y, mid.X - 0.5, mid.Y + 0.5);
    EXPECT_TRUE(leftSnap->ConnectedCtrlHandles().empty());
    EXPECT_EQ(end->DockGraph(), nullptr);
}

TEST_F(ModelTest, LineEndTurnsTheLineAboutTheOtherEnd) {
    TLine* line = Add<TLine>(1, 1, 2, 1);
    line->MoveHandle(line->HandleByName("end"), 0, 2); // straight down from the start
    EXPECT_EQ(line->Angle(), 90);
    EXPECT_NEAR(line->Width(), 2, 1e-6);
    EXPECT_PT(line->HandleByName("start")->AbsolutePos(), 1, 1);
    EXPECT_PT(line->HandleByName("end")->AbsolutePos(), 1, 3);
    line->MoveHandle(line->HandleByName("start"), -1, 0); // start moved 1 further up
    EXPECT_NEAR(line->Width(), 3, 1e-5);
    EXPECT_PT(line->HandleByName("end")->AbsolutePos(), 1, 3);
    EXPECT_PT(line->HandleByName("start")->AbsolutePos(), 1, 0);
}

TEST_F(ModelTest, InsertionToolsCreateShapesFromPointerInput) {
    TGraph* inserted = nullptr;
    root->OnGraphInsertEvent = [&](TRootGraph*, TGraph* g) { inserted = g; };
    root->Mode = gtInsertRoundRect;
    undoPoints = 0;
    Drag(3, 2, 1, 1); // dragged up-left: the rectangle is normalised
    ASSERT_TRUE(inserted);
    EXPECT_EQ(inserted->ClassName(), QStringLiteral("TRoundRect"));
    EXPECT_EQ(inserted->Bounds(), (TFloatRect{1, 1, 3, 2}));
    EXPECT_TRUE(inserted->IsFocused());
    EXPECT_NEAR(inserted->Border().Width, 1 / 96.0, 1e-6);
    EXPECT_EQ(undoPoints, 1);

    // A plain click makes a half-inch element.
    inserted = nullptr;
    root->Mode = gtInsertEllipse;
    Click(5, 5);
    ASSERT_TRUE(inserted);
    EXPECT_EQ(inserted->Bounds(), (TFloatRect{5, 5, 5.5, 5.5}));

    root->Mode = gtInsertLine;
    Drag(1, 4, 4, 4);
    ASSERT_EQ(inserted->ClassName(), QStringLiteral("TLine"));
    EXPECT_PT(inserted->HandleByName("start")->AbsolutePos(), 1, 4);
    EXPECT_PT(inserted->HandleByName("end")->AbsolutePos(), 4, 4);

    // Polygon: one vertex per click, finished by a double-click.
    root->Mode = gtInsertPolygon;
    const int before = root->Graphs().Count();
    for (auto [x, y] : {std::pair{6.0, 1.0}, {8.0, 1.0}, {8.0, 3.0}}) {
        root->MouseMove({}, x, y);
        root->MouseDown(mbLeft, {}, x, y);
        root->MouseUp(mbLeft, {}, x, y);
    }
    root->MouseMove({}, 8.1, 3.1);
    root->MouseDown(mbLeft, TShiftState{ssDouble}, 8.1, 3.1); // the moving point is dropped
    ASSERT_EQ(root->Graphs().Count(), before + 1);
    auto* poly = dynamic_cast<TPolygon*>(root->Graphs()[before]);
    ASSERT_TRUE(poly);
    ASSERT_EQ(poly->Points().size(), 3u);
    EXPECT_EQ(poly->Bounds(), (TFloatRect{6, 1, 8, 3}));
    EXPECT_PT(poly->FromGraphCoord(poly->Points()[2].X, poly->Points()[2].Y), 8, 3);
    EXPECT_TRUE(root->FPolygonPts.empty());
}
