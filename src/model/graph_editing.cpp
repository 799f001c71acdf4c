// Element side of the editing interaction: notification channel, pointer handling, handle
// dragging, edit modes, ungrouping and connectors.
#include "model/graph.h"
#include "model/root_graph.h"

#include <algorithm>
#include <cmath>

namespace strellis {

namespace {
// Snap kinds are the only handle kinds that accept connectors; DragConnect and UpdateConnections
// both test for them here.
bool IsSnapKind(THandleKind k) {
    return k == pkSnapHandle || k == pkGraphSnapHandle;
}
// The test relies on every rotation kind lying between pkRotateLeftTop and pkRotate in the enum.
// MoveHandle uses it to skip grid snapping for these kinds.
bool IsRotateKind(THandleKind k) {
    return k >= pkRotateLeftTop && k <= pkRotate;
}
} // namespace

// --- notification channel ---------------------------------------------------------------------

TNotifyValue TGraph::Notify(TDesignEvent event, const TNotifyValue& data) {
    // Each call starts from a fresh result, and this element is passed on as the sender.
    TNotifyValue result;
    PerformNotification(event, this, result, data);
    return result;
}

// While loading, or while detached from a root, the event goes nowhere and the caller gets an
// empty result. Otherwise the root element's own PerformNotification takes it over.
void TGraph::PerformNotification(TDesignEvent event, TGraph* sender, TNotifyValue& result,
                                 const TNotifyValue& data) {
    result.Clear();
    if (FLoading)
        return;
    TRootGraph* root = RootOf();
    if (!root)
        return;
    root->PerformNotification(event, sender, result, data);
}

// The element reacts first and then passes the event down to each member, depth first. The first
// non-empty result along the way is kept. For deGetRoot and deFindGraphByName, a match on this
// element stops the descent, so its members are never asked.
void TGraph::HandleNotification(TDesignEvent event, TGraph* sender, TNotifyValue& result,
                                const TNotifyValue& data) {
    result.Clear();
    ReactToNotification(event, sender, result, data);
    if ((event == deGetRoot || event == deFindGraphByName) && !result.IsEmpty())
        return;
    // A copy is walked because a reaction may add members to FGraphs or remove them from it during
    // the loop.
    const std::vector<TGraph*> members(FGraphs.begin(), FGraphs.end());
    for (size_t i = 0; i < members.size(); ++i) {
        TGraph* g = members[i];
        // Skip a member removed by an earlier reaction; while the list is unchanged the member
        // is still in its place, which spares a search through a large label.
        const bool inPlace = int(i) < FGraphs.Count() && FGraphs[int(i)] == g;
        if (!inPlace && FGraphs.IndexOf(g) < 0)
            continue;
        TNotifyValue r;
        g->HandleNotification(event, sender, r, data);
        // Later non-empty results are dropped. For example, if two members are focused,
        // deGetFocused returns the one met first in depth-first order.
        if (result.IsEmpty() && !r.IsEmpty())
            result = r;
    }
}

void TGraph::ReactToNotification(TDesignEvent event, TGraph* sender, TNotifyValue& result,
                                 const TNotifyValue& data) {
    // A free element is not the root, not grouped and not locked. Only free elements take part in
    // focus and selection changes.
    const bool free = !IsRootGraph() && !FGrouped && !FLocked;
    switch (event) {
    case deRemoveFocus:
        // The sender keeps its state, so the element that asked for focus removal is not cleared
        // by its own request.
        if (free && (IsFocused() || IsSelected()) && sender != this) {
            FDesignState.Exclude(dsFocused).Exclude(dsSelected);
            Repaint();
        }
        break;
    case deFocusToSelected:
        if (free && IsFocused()) {
            // Focus turns into selection. A later press can then focus another element while
            // earlier ones stay selected, which is how ctrl-click builds a multi-selection.
            FDesignState.Exclude(dsFocused).Include(dsSelected);
            Repaint();
        }
        break;
    case deGetFocused:
        if (free && IsFocused())
            result.Graph = this;
        break;
    case deGetRoot:
        if (IsRootGraph())
            result.Graph = this;
        break;
    case deSelectGraphByRect:
        // Numbers holds Left, Top, Right and Bottom, and the element must lie wholly inside. For
        // example, with a rectangle of 0,0,100,100, bounds of 10,10,50,50 are taken, but bounds of
        // 90,10,110,50 are not.
        if (free && data.Numbers.size() >= 4) {
            const TFloatRect b = GetAbsoluteBounds();
            if (b.Left >= data.Numbers[0] && b.Top >= data.Numbers[1] &&
                b.Right <= data.Numbers[2] && b.Bottom <= data.Numbers[3]) {
                // Any element focused earlier becomes selected first, and then this one takes the
                // focus. When the sweep is done, the last element reached is focused and the
                // others inside the rectangle are selected.
                Notify(deFocusToSelected);
                FDesignState.Include(dsFocused);
                Repaint();
            }
        }
        break;
    case deDrawSelected:
        if (free && IsSelected() && data.Graphics && MayPaint(*data.Graphics, GetRedrawBounds()))
            DrawSelection(*data.Graphics);
        break;
    case deMoveSelected:
        // Locked elements never move with the selection.
        if (!IsRootGraph() && !FLocked && IsSelected() && data.Numbers.size() >= 2)
            SetGraphBounds(true, SnapValue(FLeft + data.Numbers[0]),
                           SnapValue(FTop + data.Numbers[1]), FWidth, FHeight, FAngle);
        break;
    case deFindGraphByName:
        // The text may match either FName or FGraphName, without regard to case.
        if (FName.compare(data.Text, Qt::CaseInsensitive) == 0 ||
            FGraphName.compare(data.Text, Qt::CaseInsensitive) == 0)
            result.Graph = this;
        break;
    case deCorrectAllConection:
        // After loading, this turns the names stored as text into pointers to connected handles
        // and centre handles. It also resets each handle's drag start to its current position.
        for (const auto& h : FCtrlHandles) {
            h->RelinkConnections();
            h->RelinkCenterHandle();
            h->PointMovePos = TGPPointF(float(h->X), float(h->Y));
        }
        break;
    case deAddSelectedToList:
        // Both focused and selected elements are collected, because the focused one is part of the
        // selection too.
        if (!IsRootGraph() && !FLocked && (IsSelected() || IsFocused()) && data.List)
            data.List->push_back(this);
        break;
    case deDragConnect:
    case deDropConnect:
        // An element never docks or releases a handle that belongs to itself.
        if (!IsRootGraph() && data.Handle && data.Handle->Owner() != this)
            DragConnect(data.Handle, event == deDropConnect);
        break;
    case deRemoveConnect:
        if (!IsRootGraph() && data.Handle && data.Handle->Owner() != this)
            RemoveConnect(data.Handle);
        break;
    default:
        break;
    }
}

void TGraph::SaveUndoState() {
    Notify(deUndoSaveState);
}

void TGraph::RequestCursor(int code) {
    TNotifyValue data;
    data.Numbers = {double(code)};
    Notify(deSetCursor, data);
}

// The result is null when no receiver fills in Graphics, for example while loading or when there
// is no root.
TGPGraphics* TGraph::GetGraphicsContext() {
    return Notify(deGetGraphics).Graphics;
}

// --- edit modes -------------------------------------------------------------------------------

void TGraph::ApplyEditMode(TGraphEditMode mode) {
    // This enables or disables every handle whose kind lies in the inclusive enum range from
    // "from" to "to". The calls below run in order, so where two ranges overlap, the later call
    // decides.
    auto set = [&](THandleKind from, THandleKind to, bool enabled) {
        for (const auto& h : FCtrlHandles)
            if (h->Kind >= from && h->Kind <= to)
                h->Enabled = enabled;
    };
    switch (mode) {
    case emResize:
        set(pkLeft, pkRightBottom, true);
        set(pkRotateLeftTop, pkRotate, false);
        set(pkRotateCenter, pkFreeHandle, false);
        break;
    case emRotate:
        set(pkLeft, pkBottom, true);
        set(pkRotateLeftTop, pkRotateLeftBottom, true);
        set(pkRotateCenter, pkRotateCenter, true);
        set(pkLeftTop, pkRightBottom, false);
        set(pkFreeHandle, pkFreeHandle, false);
        break;
    case emSegment:
        set(pkFreeHandle, pkFreeHandle, true);
        set(pkLeft, pkRotate, false);
        set(pkRotateCenter, pkRotateCenter, false);
        break;
    case emResizeAndRotate:
        set(pkLeft, pkRightBottom, true);
        set(pkRotate, pkRotate, true);
        set(pkRotateCenter, pkRotateCenter, true);
        set(pkRotateLeftTop, pkRotateLeftBottom, false);
        set(pkFreeHandle, pkFreeHandle, false);
        break;
    }
}

void TGraph::SetEditMode(TGraphEditMode v) {
    // While loading, only the mode value is stored. ApplyEditMode is not run, so it cannot
    // overwrite the Enabled flags read from the stored data.
    if (FLoading) {
        // The handles' stored Enabled flags are read separately and stay as stored.
        FEditMode = v;
        return;
    }
    bool can = false;
    switch (v) {
    case emResize:
    case emResizeAndRotate:
        can = HasState(dsCanResize);
        break;
    case emRotate:
        can = HasState(dsCanRotate);
        break;
    case emSegment:
        can = HasState(dsCanEditSegment);
        break;
    }
    // A mode that the element's state does not allow is ignored, and the element keeps its current
    // mode.
    if (can) {
        FEditMode = v;
        ApplyEditMode(v);
    }
    // The mode is passed to members even when this element refused it; each member checks its own
    // capabilities.
    for (TGraph* g : FGraphs)
        g->SetEditMode(v);
}

// --- pointer ----------------------------------------------------------------------------------

void TGraph::MouseDown(TMouseButton button, TShiftState shift, double x, double y) {
    // Grouped members ignore the pointer, so presses on them act on the group.
    if (FGrouped)
        return;
    const bool wasFocused = IsFocused();
    // A left double-click focuses only this element. It then opens text editing on the first
    // member if that member is a text element, and otherwise on this element if it is one itself.
    if (button == mbLeft && shift.Contains(ssDouble)) {
        Notify(deRemoveFocus);
        FDesignState.Include(dsFocused);
        Repaint();
        TGraph* text = nullptr;
        if (FGraphs.Count() > 0 && FGraphs[0]->IsTextGraph())
            text = FGraphs[0];
        else if (IsTextGraph())
            text = this;
        if (text) {
            TNotifyValue data;
            data.Graph = text;
            Notify(deEditText, data);
            Repaint();
        }
        return;
    }
    // With ctrl held, the current focus turns into selection and this element takes the focus
    // below, which extends the selection. Pressing on an element that is already selected keeps
    // the whole selection and moves the focus to it. Any other press on an unfocused element
    // clears every other focus first.
    if (shift.Contains(ssCtrl)) {
        Notify(deFocusToSelected);
    } else if (IsSelected()) {
        Notify(deFocusToSelected);
        FDesignState.Include(dsFocused);
        Notify(deChangeFocus);
    } else if (!IsFocused()) {
        Notify(deRemoveFocus);
    }
    // Buttons other than the left one only change focus.
    if (button != mbLeft)
        return;
    FUndoPending = false;
    if (IsFocused() || IsSelected()) {
        SaveUndoState();
        // A handle press counts only on an element that is already focused or selected. A disabled
        // handle under the pointer is ignored, so the press drags the body instead.
        FDownHandle = GrabHandleAtPoint(x, y);
        if (FDownHandle && !FDownHandle->Enabled)
            FDownHandle = nullptr;
        if (FDownHandle) {
            // The drag start is recorded, and the handle is released from any element it was
            // docked to before the drag starts.
            FDownHandle->PointMovePos = FDownHandle->AbsolutePos();
            TNotifyValue data;
            data.Handle = FDownHandle;
            Notify(deRemoveConnect, data);
        }
    } else {
        // A press that only focuses records no undo point; the first drag that follows does.
        FDownHandle = nullptr;
        FUndoPending = true;
    }
    FDesignState.Include(dsCaptureMouse);
    FMovePos = TGPPointF(float(x), float(y));
    // dsSelected is removed so that the deMoveSelected broadcast from MouseMove does not move this
    // element a second time.
    FDesignState.Include(dsFocused).Include(dsLeftButtonDown).Exclude(dsSelected);
    // deChangeFocus is sent only when the focus actually moved to this element.
    if (!wasFocused)
        Notify(deChangeFocus);
    Repaint();
}

void TGraph::MouseMove(TShiftState shift, double x, double y) {
    if (FGrouped)
        return;
    TCtrlHandle* h = (IsFocused() || IsSelected()) ? GrabHandleAtPoint(x, y) : nullptr;
    if (h) {
        int cursor = crHandPoint;
        // Resize handles show crSizeAll. Rotation, centre, free and control handles show crCross,
        // and any other handle keeps crHandPoint.
        if (h->Kind >= pkLeft && h->Kind <= pkRightBottom)
            cursor = crSizeAll;
        else if (h->Kind == pkRotate || (h->Kind >= pkLeftRotate && h->Kind <= pkBottomRotate) ||
                 h->Kind == pkRotateCenter || h->Kind == pkFreeHandle || h->Kind == pkCtrlHandle)
            cursor = crCross;
        RequestCursor(cursor);
        h->Hot = true;
        TNotifyValue data;
        data.Graph = this;
        data.Handle = h;
        data.Numbers = {h->X, h->Y};
        Notify(deRedrawCtrlHandle, data);
    } else {
        RequestCursor(crHandPoint);
        // Only handles that were hot are cleared and redrawn, which avoids redrawing every handle
        // on each move.
        if (IsFocused() || IsSelected())
            for (const auto& hp : FCtrlHandles)
                if (hp->Enabled && hp->Hot) {
                    hp->Hot = false;
                    TNotifyValue data;
                    data.Graph = this;
                    data.Handle = hp.get();
                    data.Numbers = {hp->X, hp->Y};
                    Notify(deRedrawCtrlHandle, data);
                }
    }
    if (!HasState(dsLeftButtonDown))
        return;
    // This records the undo point that MouseDown put off for a press that only focused the
    // element.
    if (FUndoPending) {
        FUndoPending = false;
        SaveUndoState();
    }
    if (FDownHandle) {
        MoveHandle(FDownHandle, x, y);
        return;
    }
    // For a body drag, every handle of the element is released from whatever it was docked to
    // before the move.
    for (const auto& hp : FCtrlHandles) {
        TNotifyValue data;
        data.Handle = hp.get();
        Notify(deRemoveConnect, data);
    }
    // FMovePos stays at the press point for the whole drag. Both points are mapped through
    // FromGraphCoord, and the difference between them is the offset.
    const TGPPointF p = FromGraphCoord(x, y);
    const TGPPointF m = FromGraphCoord(FMovePos.X, FMovePos.Y);
    const double dx = double(p.X) - m.X, dy = double(p.Y) - m.Y;
    // Snapping applies to the resulting position, not to the delta.
    SetGraphBounds(true, SnapValue(FLeft + dx), SnapValue(FTop + dy), FWidth, FHeight, FAngle);
    TNotifyValue data;
    data.Numbers = {dx, dy};
    // The selected elements receive the same raw delta, and each snaps its own new position.
    Notify(deMoveSelected, data);
}

void TGraph::MouseUp(TMouseButton button, TShiftState shift, double x, double y) {
    if (FGrouped)
        return;
    // Dropping lets the element under a dragged handle dock it, or undock it.
    if (FDownHandle) {
        TNotifyValue data;
        data.Handle = FDownHandle;
        Notify(deDropConnect, data);
    }
    FDesignState.Exclude(dsCaptureMouse).Exclude(dsLeftButtonDown).Exclude(dsRightButtonDown);
    FDownHandle = nullptr;
    FUndoPending = false;
}

// --- handle dragging --------------------------------------------------------------------------

void TGraph::MoveHandle(TCtrlHandle* h, double x, double y) {
    if (!h)
        return;
    // Rotation handles follow the pointer unsnapped so the angle changes smoothly. Every other
    // handle target is snapped to the grid.
    if (!IsRotateKind(h->Kind)) {
        x = SnapValue(x);
        y = SnapValue(y);
    }
    // A move that leaves the handle where it is causes no repaint and no connector notification.
    if (x == h->X && y == h->Y)
        return;
    // With rangeTest set, vertical and horizontal handles must stay strictly between 0 and FHeight
    // or FWidth. An ellipse handle stays at its current radius around its centre handle. For
    // example, with the centre at (0,0), the handle at (3,4) giving r = 5, and the pointer at
    // (0,10) giving d = 10, the handle moves to (0,5). When d is 0, the handle stays put.
    auto moveByStyle = [&](bool rangeTest) {
        switch (h->MoveStyle) {
        case msFree:
            h->X = x;
            h->Y = y;
            break;
        case msVertical:
            if (!rangeTest || (y > 0 && y < FHeight))
                h->Y = y;
            break;
        case msHorizontal:
            if (!rangeTest || (x > 0 && x < FWidth))
                h->X = x;
            break;
        case msEllipse:
            if (TCtrlHandle* k = h->CenterHandle()) {
                const double r = std::hypot(h->X - k->X, h->Y - k->Y);
                const double d = std::hypot(x - k->X, y - k->Y);
                if (d > 0) {
                    h->X = k->X + (x - k->X) * r / d;
                    h->Y = k->Y + (y - k->Y) * r / d;
                }
            }
            break;
        }
    };

    switch (h->Kind) {
    case pkRotateLeftTop:
    case pkRotateRightTop:
    case pkRotateRightBottom:
    case pkRotateLeftBottom:
    case pkRotate: {
        const double cx = FRotateCenter.X, cy = FRotateCenter.Y;
        // The angle changes by the turn between the direction to the old handle position and the
        // direction to the pointer, both seen from FRotateCenter. For example, with the centre at
        // (0,0), the handle at (10,0) at 0 degrees and the pointer at (0,10) at 90 degrees, FAngle
        // grows by 90.
        const double angle =
            FAngle + VectorDirection(x - cx, y - cy) - VectorDirection(h->X - cx, h->Y - cy);
        SetGraphBounds(true, FLeft, FTop, FWidth, FHeight, angle);
        break;
    }
    case pkRotateCenter:
        // The rotation centre moves by the same delta as the pointer, and the handle is set onto
        // it.
        FRotateCenter =
            TGPPointF(float(FRotateCenter.X + (x - h->X)), float(FRotateCenter.Y + (y - h->Y)));
        h->X = FRotateCenter.X;
        h->Y = FRotateCenter.Y;
        Repaint();
        break;
    case pkFreeHandle:
    case pkCtrlHandle: {
        // The old bounds are repainted too, so the area the shape used to cover is redrawn.
        const TFloatRect old = GetRedrawBounds();
        moveByStyle(true);
        RepaintRect(old);
        Repaint();
        break;
    }
    case pkLeftRotate:
    case pkRightRotate:
    case pkTopRotate:
    case pkBottomRotate: {
        TCtrlHandle* k = h->CenterHandle();
        // Top and bottom rotate handles that have a centre handle stay where they are.
        if ((h->Kind == pkTopRotate || h->Kind == pkBottomRotate) && k)
            break; // stays where it is
        const double oldX = h->X, oldY = h->Y;
        const TFloatRect old = GetRedrawBounds();
        moveByStyle(false);
        // For left and right rotate handles, the handle goes back to its old spot. The element
        // turns about the centre handle by the measured angle, and its width becomes the
        // centre-to-pointer distance d.
        if (k && (h->Kind == pkLeftRotate || h->Kind == pkRightRotate)) {
            const double delta = VectorDirection(h->X - k->X, h->Y - k->Y) -
                                 VectorDirection(oldX - k->X, oldY - k->Y);
            const double d = std::hypot(h->X - k->X, h->Y - k->Y);
            h->X = oldX;
            h->Y = oldY;
            FRotateCenter = TGPPointF(float(k->X), float(k->Y));
            SetGraphBounds(false, FLeft, FTop, FWidth, FHeight, FAngle + delta);
            if (h->Kind == pkRightRotate) {
                SetGraphBounds(false, FLeft, FTop, d, FHeight, FAngle);
            } else {
                // For pkLeftRotate, the origin moves to local x = FWidth - d, so the right end
                // stays fixed while the width becomes d.
                const TGPPointF o = LocalToParent(TGPPointF(float(FWidth - d), 0));
                SetGraphBounds(false, o.X, o.Y, d, FHeight, FAngle);
            }
        }
        RepaintRect(old);
        Repaint();
        break;
    }
    case pkLeft:
    case pkRight:
    case pkTop:
    case pkBottom:
    case pkLeftTop:
    case pkRightTop:
    case pkLeftBottom:
    case pkRightBottom: {
        // ox and oy shift the local origin, while w and hh are the new size. For example, dragging
        // pkLeftTop from (0,0) to (10,5) on a 100 by 50 shape gives an origin shift of (10,5) and
        // a size of 90 by 45. Mapping the shift through LocalToParent moves a rotated shape along
        // its own axes.
        const double dx = x - h->X, dy = y - h->Y;
        double ox = 0, oy = 0, w = FWidth, hh = FHeight;
        switch (h->Kind) {
        case pkLeft:
            ox = dx;
            w = FWidth - dx;
            break;
        case pkRight:
            w = FWidth + dx;
            break;
        case pkTop:
            oy = dy;
            hh = FHeight - dy;
            break;
        case pkBottom:
            hh = FHeight + dy;
            break;
        case pkLeftTop:
            ox = dx;
            oy = dy;
            w = FWidth - dx;
            hh = FHeight - dy;
            break;
        case pkRightTop:
            oy = dy;
            w = FWidth + dx;
            hh = FHeight - dy;
            break;
        case pkLeftBottom:
            ox = dx;
            w = FWidth - dx;
            hh = FHeight + dy;
            break;
        default:
            w = FWidth + dx;
            hh = FHeight + dy;
            break;
        }
        const TGPPointF o = LocalToParent(TGPPointF(float(ox), float(oy)));
        // With no shift, FLeft and FTop are kept exactly, so they do not pass through a float
        // conversion.
        const double nl = (ox == 0 && oy == 0) ? FLeft : double(o.X);
        const double nt = (ox == 0 && oy == 0) ? FTop : double(o.Y);
        SetGraphBounds(true, nl, nt, w, hh, FAngle);
        break;
    }
    default:
        break;
    }
    // Connect-style handles broadcast each move, so that elements under the handle can highlight a
    // snap point.
    if (h->Style.Contains(psConnect)) {
        TNotifyValue data;
        data.Handle = h;
        Notify(deDragConnect, data);
    }
}

// --- ungrouping -------------------------------------------------------------------------------

bool TGraph::CanUngroup() const {
    // Ungrouping needs a parent to receive the members and at least one unlocked member; locked
    // members stay in the group.
    if (!FParent || FGraphs.Count() == 0)
        return false;
    for (TGraph* g : FGraphs)
        if (!g->FLocked)
            return true;
    return false;
}

void TGraph::Ungroup() {
    if (!CanUngroup())
        return;
    SaveUndoState();
    TGraph* parent = FParent;
    // The walk runs from the end, so a member leaving FGraphs does not shift the indices still to
    // be visited.
    for (int i = FGraphs.Count() - 1; i >= 0; --i) {
        TGraph* m = FGraphs[i];
        if (m->FLocked)
            continue;
        // The position in the parent is worked out before AddGraph, while this group's transform
        // still applies to the member.
        const TGPPointF origin = LocalToParent(TGPPointF(float(m->FLeft), float(m->FTop)));
        parent->AddGraph(m);
        m->FDesignState.Include(dsSelected);
        m->FGrouped = false;
        m->SetGraphBounds(false, origin.X, origin.Y, m->FWidth, m->FHeight, m->FAngle);
        if (TCtrlHandle* c = m->FCtrlHandles.ByKind(pkRotateCenter)) {
            // Turn the member by the group's angle about its own origin.
            const TGPPointF savedCenter = m->FRotateCenter;
            const double hx = c->X, hy = c->Y;
            // The member's centre and centre handle are moved to 0,0 only for this turn, then
            // restored. The pivot is the member's origin, and its stored centre is left as it was.
            m->FRotateCenter = TGPPointF(0, 0);
            c->X = 0;
            c->Y = 0;
            m->SetGraphBounds(true, m->FLeft, m->FTop, m->FWidth, m->FHeight,
                              double(m->FAngle) + FAngle);
            m->FRotateCenter = savedCenter;
            c->X = hx;
            c->Y = hy;
        }
    }
    // The group itself loses focus and selection, and its released members are left selected.
    FDesignState.Exclude(dsFocused).Exclude(dsSelected).Exclude(dsCaptureMouse);
    Repaint();
}

// --- connectors -------------------------------------------------------------------------------

void TGraph::ClearSnapHighlights(bool repaint) {
    // A repaint happens only when at least one highlight was actually cleared.
    bool any = false;
    for (const auto& h : FCtrlHandles)
        if (h->SnapHighlight) {
            h->SnapHighlight = false;
            any = true;
        }
    if (any && repaint)
        Repaint();
}

void TGraph::DragConnect(TCtrlHandle* h, bool drop) {
    // The dragged handle's document position is mapped into this element's coordinates to find the
    // own handle under it.
    const TGPPointF doc = h->AbsolutePos();
    const TGPPointF local = ToGraphCoord(doc.X, doc.Y);
    TCtrlHandle* k = HandleAtPoint(local.X, local.Y);
    const bool snap = k && IsSnapKind(k->Kind);
    if (!drop) {
        const auto& list = snap ? k->ConnectedCtrlHandles() : std::vector<TCtrlHandle*>{};
        const bool alreadyHere = std::find(list.begin(), list.end(), h) != list.end();
        // A snap point is highlighted only if the handle is not already connected to it and is not
        // docked anywhere.
        if (snap && !alreadyHere && !h->DockGraph()) {
            // The repaint happens only when the highlight moves to a new snap point, not on every
            // drag step.
            if (!k->SnapHighlight) {
                ClearSnapHighlights(false);
                k->SnapHighlight = true;
                Repaint();
            }
        } else {
            ClearSnapHighlights(true);
        }
        return;
    }
    // Docking needs the highlight set by an earlier drag step, so a drop without a matching
    // deDragConnect does not dock.
    if (snap && k->SnapHighlight) {
        h->SetDockGraph(this);
        k->AddConnected(h);
        k->SnapHighlight = false;
        // Docked handles are pulled onto their snap points, and the other ends of the connectors
        // are updated once.
        UpdateConnections(true);
        if (k->Kind == pkGraphSnapHandle)
            Repaint();
    } else {
        // A drop away from a snap point undocks the handle if this element held it.
        if (h->DockGraph() == this) {
            for (const auto& s : FCtrlHandles)
                s->RemoveConnected(h);
            h->SetDockGraph(nullptr);
        }
        ClearSnapHighlights(true);
    }
}

void TGraph::RemoveConnect(TCtrlHandle* h) {
    // Only the first of this element's handles that held h is released.
    for (const auto& s : FCtrlHandles) {
        if (s->RemoveConnected(h)) {
            s->SnapHighlight = false;
            h->SetDockGraph(nullptr);
            Repaint();
            return;
        }
    }
}

// Each handle connected to one of this element's snap handles is moved by its owner's MoveHandle.
// A pkSnapHandle pulls the handle exactly onto itself. A pkGraphSnapHandle sends it to this
// element's pkSnapHandle nearest the connector's other end ("end" for "start", otherwise "start").
void TGraph::UpdateConnections(bool cascade) {
    for (int i = 0; i < FCtrlHandles.Count(); ++i) {
        TCtrlHandle* s = FCtrlHandles[i];
        if (!IsSnapKind(s->Kind) || s->ConnectedCtrlHandles().empty())
            continue;
        // A copy is walked because MoveHandle sends deDragConnect, which can change the connection
        // lists.
        const std::vector<TCtrlHandle*> connected = s->ConnectedCtrlHandles();
        for (TCtrlHandle* h : connected) {
            TGraph* o = h->Owner();
            if (!o || o == this)
                continue;
            // The owner's grid snapping is switched off during the move, so the handle lands
            // exactly on the target, and the setting is restored afterwards.
            const bool snap = o->FSnapToGrid;
            o->FSnapToGrid = false;
            if (s->Kind == pkSnapHandle) {
                const TGPPointF doc = FromGraphCoord(s->X, s->Y);
                const TGPPointF p = o->ToGraphCoord(doc.X, doc.Y);
                o->MoveHandle(h, p.X, p.Y);
            } else {
                TCtrlHandle* other = o->HandleByName(
                    h->Name.compare(QLatin1String("start"), Qt::CaseInsensitive) == 0
                        ? QStringLiteral("end")
                        : QStringLiteral("start"));
                if (!other)
                    other = h;
                const TGPPointF od = other->AbsolutePos();
                // When this element has no pkSnapHandle, FromGraphCoord(0.5, 0.5) is the target.
                TGPPointF target = FromGraphCoord(0.5, 0.5);
                double best = -1;
                for (const auto& c : FCtrlHandles) {
                    if (c->Kind != pkSnapHandle)
                        continue;
                    const TGPPointF cd = FromGraphCoord(c->X, c->Y);
                    const double d = std::hypot(double(cd.X) - od.X, double(cd.Y) - od.Y);
                    if (best < 0 || d < best) {
                        best = d;
                        target = cd;
                    }
                }
                const TGPPointF p = o->ToGraphCoord(target.X, target.Y);
                o->MoveHandle(h, p.X, p.Y);
                // The other end's dock is updated once, with cascade off, so two docked ends do
                // not keep updating each other.
                if (cascade && other != h && other->DockGraph())
                    other->DockGraph()->UpdateConnections(false);
            }
            o->FSnapToGrid = snap;
        }
    }
}

} // namespace strellis
