// Root element: host callbacks, drawing of the whole tree, pointer routing, rubber-band
// selection, insertion tools and grouping.
#include "model/root_graph.h"
#include "layout/page_options.h"
#include "model/document.h"
#include "model/element_kinds.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace strellis {

namespace {
constexpr double kBig = 16777215;

// The element class an insertion tool makes; empty for none.
QString InsertedClassName(TGraphInsertType mode) {
    const TElementKind* kind = ElementKindInsertedBy(mode);
    return kind ? kind->ClassName : QString();
}
} // namespace

TRootGraph::TRootGraph() : TGraph(false) {
    FGraphName = QStringLiteral("TRootGraph");
    FLeft = 0;
    FTop = 0;
}

TRootGraph::~TRootGraph() {
    FMoveGraph = nullptr;
    FGraphs.Clear();
}

void TRootGraph::SetBackGraph(TGraph* graph) {
    if (FBackGraph.get() == graph)
        return;
    if (graph && graph->Parent())
        graph->Parent()->RemoveGraph(graph);
    FBackGraph.reset(graph);
}

TGraph* TRootGraph::CapturedGraph() {
    struct Walk {
        static TGraph* Find(TGraph* g) {
            for (TGraph* m : g->Graphs()) {
                if (m->HasState(dsCaptureMouse))
                    return m;
                if (TGraph* r = Find(m))
                    return r;
            }
            return nullptr;
        }
    };
    return Walk::Find(this);
}

void TRootGraph::AddGraph(TGraph* graph) {
    if (!graph || graph == this)
        return;
    TGraph::AddGraph(graph);
    TNotifyValue data;
    data.Graph = graph;
    Notify(deNewGraphAdded, data);
}

void TRootGraph::Loaded() {
    TGraph::Loaded();
    Notify(deCorrectAllConection);
}

namespace {

// Events only the host answers: no element reacts to them, so they are not passed down the tree
// (a selected label of 500 elements raises thousands of handle drawings per repaint).
bool HostOnlyEvent(TDesignEvent event) {
    switch (event) {
    case deRepaint:
    case deRepaintRect:
    case deSetCursor:
    case deGetGraphics:
    case deEditText:
    case deEditImage:
    case deDrawCtrlHandle:
    case deRedrawCtrlHandle:
        return true;
    default:
        return false;
    }
}

} // namespace

void TRootGraph::PerformNotification(TDesignEvent event, TGraph* sender, TNotifyValue& result,
                                     const TNotifyValue& data) {
    result.Clear();
    if (FLoading)
        return;
    if (HostOnlyEvent(event)) { // handed to the host as it is, without a copy
        HandleNotification(event, sender, result, data);
        return;
    }
    const TNotifyValue copy = data;
    HandleNotification(event, sender, result, copy);
}

void TRootGraph::HandleNotification(TDesignEvent event, TGraph* sender, TNotifyValue& result,
                                    const TNotifyValue& data) {
    if (HostOnlyEvent(event))
        result.Clear();
    else
        TGraph::HandleNotification(event, sender, result, data);
    switch (event) {
    case deRepaint:
        if (OnRepaint)
            OnRepaint(this);
        break;
    case deRepaintRect:
        if (OnRepaintRect && data.Numbers.size() >= 4)
            OnRepaintRect(this, data.Numbers[0], data.Numbers[1], data.Numbers[2], data.Numbers[3]);
        break;
    case deSetCursor:
        if (OnSetCursor && !data.Numbers.empty())
            OnSetCursor(this, int(data.Numbers[0]));
        break;
    case deGetGraphics:
        if (OnGetGraphics) {
            TGPGraphics* g = nullptr;
            OnGetGraphics(this, g);
            result.Clear();
            result.Graphics = g;
        }
        break;
    case deEditText:
        if (OnEditText)
            OnEditText(this, data.Graph);
        break;
    case deEditImage:
        if (OnEditImage)
            OnEditImage(this, data.Graph);
        break;
    case deChangeFocus:
        if (OnChangeFocus)
            OnChangeFocus(this, Focused());
        break;
    case deNewGraphAdded:
        if (OnGraphAddedEvent)
            OnGraphAddedEvent(this, data.Graph);
        break;
    case deNewGraphInsert:
        if (OnGraphInsertEvent)
            OnGraphInsertEvent(this, data.Graph);
        break;
    case deGetPointRect:
        if (data.Handle) {
            const double p = 6 * PixelSize();
            TFloatRect r{data.Handle->X - p, data.Handle->Y - p, data.Handle->X + p,
                         data.Handle->Y + p};
            if (OnGetPointRectEvent)
                OnGetPointRectEvent(this, data.Graph, r, data.Handle);
            result.Clear();
            result.Numbers = {r.Left, r.Top, r.Right, r.Bottom};
        }
        break;
    case deDrawCtrlHandle:
    case deRedrawCtrlHandle:
        if (OnDrawCtrlHandle && data.Handle)
            OnDrawCtrlHandle(this, data.Graphics, event == deRedrawCtrlHandle, data.Handle,
                             data.Numbers.size() >= 1 ? data.Numbers[0] : data.Handle->X,
                             data.Numbers.size() >= 2 ? data.Numbers[1] : data.Handle->Y,
                             data.Graph);
        break;
    case deUndoSaveState:
        if (OnUndoSaveState)
            OnUndoSaveState(this);
        break;
    default:
        break;
    }
}

// --- drawing ----------------------------------------------------------------------------------

bool MayPaint(TGPGraphics& g, const TFloatRect& r) {
    QPainter* p = g.Painter();
    if (!p || !p->hasClipping())
        return true;
    const QRectF clip = p->transform().mapRect(p->clipBoundingRect());
    const QRectF area = g.DeviceFromWorld().mapRect(
        QRectF(QPointF(r.Left, r.Top), QPointF(r.Right, r.Bottom)).normalized());
    return clip.intersects(area.adjusted(-1, -1, 1, 1));
}

void TRootGraph::Draw(TGPGraphics& g) {
    DrawElements(g);
    DrawDesignMarks(g);
}

void TRootGraph::DrawElements(TGPGraphics& g) {
    if (FDocument) {
        FDocument->CurGPGraphics = &g;
        FWidth = FDocument->PageOptions()->LabelWidth();
        FHeight = FDocument->PageOptions()->LabelHeight();
    }
    if (FBackGraph) {
        FBackGraph->SetGeometryDirect(0, 0, FWidth, FHeight, 0);
        FBackGraph->Draw(g);
    }
    // Elements outside what the painter may still change (a repaint of a few rectangles) are
    // left alone.
    for (int i = 0; i < FGraphs.Count(); ++i)
        if (MayPaint(g, FGraphs[i]->GetRedrawBounds()))
            FGraphs[i]->Draw(g);
}

void TRootGraph::DrawDesignMarks(TGPGraphics& g) {
    TNotifyValue data;
    data.Graphics = &g;
    Notify(deDrawSelected, data);
    if (TGraph* f = Focused())
        f->DrawSelection(g);
    DrawFeedback(g);
}

void TRootGraph::DrawFeedback(TGPGraphics& g) {
    if (!State.Contains(rsSelecting) && !State.Contains(rsInserting))
        return;
    TGPPen pen(0x990000FF, float(PixelSize()));
    pen.DashStyle = DashStyleDot;
    const float x1 = std::min(FStartPos.X, FMovePos.X), y1 = std::min(FStartPos.Y, FMovePos.Y);
    const TGPRectF band(x1, y1, std::abs(FMovePos.X - FStartPos.X),
                        std::abs(FMovePos.Y - FStartPos.Y));
    if (State.Contains(rsSelecting)) {
        g.DrawRectangle(pen, band);
        return;
    }
    switch (Mode) {
    case gtInsertLine:
        g.DrawLine(pen, FStartPos.X, FStartPos.Y, FMovePos.X, FMovePos.Y);
        break;
    case gtInsertEllipse:
        g.DrawEllipse(pen, band);
        break;
    case gtInsertPolygon:
        if (FPolygonPts.size() >= 2)
            g.DrawPolygon(pen, FPolygonPts);
        break;
    case gtInsertPolyline:
        g.DrawLines(pen, FPolygonPts);
        break;
    case gtInsertSpline:
        if (FPolygonPts.size() >= 2)
            g.DrawCurve(pen, FPolygonPts, 0.5f);
        break;
    case gtInsertFillSpline:
        if (FPolygonPts.size() >= 2)
            g.DrawClosedCurve(pen, FPolygonPts, 0.5f);
        break;
    case gtInsertBezier:
    case gtInsertFillBezier: {
        g.DrawLines(pen, FPolygonPts);
        const int n = int(FPolygonPts.size());
        if (n >= 4) {
            std::vector<TGPPointF> pts(FPolygonPts.begin(),
                                       FPolygonPts.begin() + ((n - 4) / 3 * 3 + 4));
            TGPPath p;
            p.AddBeziers(pts);
            if (Mode == gtInsertFillBezier)
                p.CloseFigure();
            g.DrawPath(pen, p);
        }
        break;
    }
    case gtInsertGraphClass:
        g.DrawRectangle(pen, band);
        if (FMoveGraph && band.Width > 0 && band.Height > 0) {
            FMoveGraph->SetGraphBounds(false, band.X, band.Y, band.Width, band.Height, 0);
        }
        break;
    default:
        g.DrawRectangle(pen, band);
        break;
    }
}

// --- pointer routing --------------------------------------------------------------------------

TGPPointF TRootGraph::SnapPoint(double x, double y) const {
    return TGPPointF(float(SnapValue(x)), float(SnapValue(y)));
}

TGraph* TRootGraph::HitGraph(double x, double y) {
    TGraph* g = GraphByPoint(x, y);
    if (g == this || (FBackGraph && g == FBackGraph.get()))
        return nullptr;
    return g;
}

void TRootGraph::MouseDown(TMouseButton button, TShiftState shift, double x, double y) {
    TGraph* focused = Focused();
    if (focused && focused != this) {
        const TGPPointF p = focused->ToGraphCoord(x, y);
        if (button == mbLeft && Mode == gtInsertSnapPoint) {
            TCtrlHandle* h =
                focused->CtrlHandles().Add(QStringLiteral("snappoint"), pkSnapHandle, p.X, p.Y);
            (void)h;
            focused->Repaint();
            return;
        }
        if (focused->HandleAtPoint(p.X, p.Y)) {
            focused->MouseDown(button, shift, p.X, p.Y);
            return;
        }
    }
    if (TGraph* hit = HitGraph(x, y)) {
        const TGPPointF p = hit->ToGraphCoord(x, y);
        hit->MouseDown(button, shift, p.X, p.Y);
        return;
    }
    if (button != mbLeft)
        return;
    FStartPos = FMovePos = SnapPoint(x, y);
    const TGPPointF pt = FStartPos;
    auto growRect = [&](TGPPointF q) {
        FPolygonRect.Left = std::min(FPolygonRect.Left, double(q.X));
        FPolygonRect.Top = std::min(FPolygonRect.Top, double(q.Y));
        FPolygonRect.Right = std::max(FPolygonRect.Right, double(q.X));
        FPolygonRect.Bottom = std::max(FPolygonRect.Bottom, double(q.Y));
    };
    switch (Mode) {
    case gtSelect:
        FCaptured = true;
        State.Include(rsSelecting);
        Repaint();
        break;
    case gtInsertPolygon:
    case gtInsertPolyline:
    case gtInsertBezier:
    case gtInsertFillBezier: {
        const bool bezier = Mode == gtInsertBezier || Mode == gtInsertFillBezier;
        const bool finish =
            shift.Contains(ssDouble) && !FPolygonPts.empty() && (!bezier || FPolygonPts.size() > 3);
        if (finish) {
            FinishPointShape(false);
        } else {
            if (FPolygonPts.empty())
                FPolygonPts.push_back(pt);
            FPolygonPts.push_back(pt);
            FCaptured = true;
            State.Include(rsInserting);
            growRect(pt);
            Repaint();
        }
        break;
    }
    case gtInsertSpline:
    case gtInsertFillSpline:
        FCaptured = true;
        State.Include(rsInserting);
        FPolygonPts = {pt};
        FPolygonRect = {pt.X, pt.Y, pt.X, pt.Y};
        break;
    case gtInsertSnapPoint:
        break;
    default:
        FCaptured = true;
        State.Include(rsInserting);
        if (Mode == gtInsertGraphClass) {
            FMoveGraph = CreateGraphByClassName(InsertGraphClass);
            if (FMoveGraph)
                TGraph::AddGraph(FMoveGraph);
        }
        Repaint();
        break;
    }
    Notify(deRemoveFocus);
    if (focused && focused != this)
        Notify(deChangeFocus);
}

void TRootGraph::MouseMove(TShiftState shift, double x, double y) {
    RequestCursor(crDefault);
    TGraph* captured = CapturedGraph();
    if (!captured && !FCaptured) {
        TGraph* focused = Focused();
        if (focused && focused != this && focused != FBackGraph.get()) {
            const TGPPointF p = focused->ToGraphCoord(x, y);
            if (focused->HandleAtPoint(p.X, p.Y)) {
                focused->MouseMove(shift, p.X, p.Y);
                return;
            }
        }
    }
    if (FCaptured && (State.Contains(rsSelecting) || State.Contains(rsInserting))) {
        const TGPPointF pt = SnapPoint(x, y);
        if (!(pt == FMovePos)) {
            switch (Mode) {
            case gtInsertPolygon:
            case gtInsertPolyline:
            case gtInsertBezier:
            case gtInsertFillBezier:
                if (!FPolygonPts.empty()) {
                    FPolygonPts.back() = pt;
                    FPolygonRect.Left = std::min(FPolygonRect.Left, double(pt.X));
                    FPolygonRect.Top = std::min(FPolygonRect.Top, double(pt.Y));
                    FPolygonRect.Right = std::max(FPolygonRect.Right, double(pt.X));
                    FPolygonRect.Bottom = std::max(FPolygonRect.Bottom, double(pt.Y));
                }
                break;
            case gtInsertSpline:
            case gtInsertFillSpline:
                if (!FPolygonPts.empty() &&
                    (std::abs(pt.X - FPolygonPts.back().X) > 20 * PixelSize() ||
                     std::abs(pt.Y - FPolygonPts.back().Y) > 20 * PixelSize())) {
                    FPolygonPts.push_back(pt);
                    FPolygonRect.Left = std::min(FPolygonRect.Left, double(pt.X));
                    FPolygonRect.Top = std::min(FPolygonRect.Top, double(pt.Y));
                    FPolygonRect.Right = std::max(FPolygonRect.Right, double(pt.X));
                    FPolygonRect.Bottom = std::max(FPolygonRect.Bottom, double(pt.Y));
                }
                break;
            default:
                Repaint();
                break;
            }
            FMovePos = pt;
        }
    }
    TGraph* target = captured ? captured : HitGraph(x, y);
    if (target) {
        const TGPPointF p = target->ToGraphCoord(x, y);
        target->MouseMove(shift, p.X, p.Y);
    }
}

void TRootGraph::MouseUp(TMouseButton button, TShiftState shift, double x, double y) {
    const bool pointTool = Mode == gtInsertPolygon || Mode == gtInsertPolyline ||
                           Mode == gtInsertBezier || Mode == gtInsertFillBezier;
    if (FCaptured && !pointTool) {
        FInsertedByClick = FMovePos == FStartPos;
        if (FInsertedByClick) {
            const float half = ConvertUnit(Inch, DocumentUnit(), 0.5f);
            FMovePos = TGPPointF(FStartPos.X + half, FStartPos.Y + half);
        }
        FCaptured = false;
        const TFloatRect band{std::min(FStartPos.X, FMovePos.X), std::min(FStartPos.Y, FMovePos.Y),
                              std::max(FStartPos.X, FMovePos.X), std::max(FStartPos.Y, FMovePos.Y)};
        switch (Mode) {
        case gtSelect:
            SelectByRect(band);
            State.Exclude(rsSelecting);
            Repaint();
            break;
        case gtInsertLine: {
            SaveUndoState();
            TGraph* line = CreateGraphByClassName(InsertedClassName(gtInsertLine));
            if (!line)
                break;
            AddGraph(line);
            line->SetGraphBounds(true, FStartPos.X, FStartPos.Y, line->Width(), line->Height(), 0);
            // One screen pixel wide, as the other tools draw, and never under 0.25 mm, so that
            // the new line shows at 100 % and prints.
            line->Border().Width = std::max(ConvertUnit(Pixel, DocumentUnit(), 1),
                                            ConvertUnit(Millimeter, DocumentUnit(), 0.25f));
            if (TCtrlHandle* end = line->HandleByName(QStringLiteral("end")))
                line->MoveHandle(end, double(FMovePos.X) - FStartPos.X,
                                 double(FMovePos.Y) - FStartPos.Y);
            line->SetDesignState(line->DesignState() + TDesignStates{dsFocused});
            State.Exclude(rsInserting);
            Repaint();
            TNotifyValue data;
            data.Graph = line;
            Notify(deNewGraphInsert, data);
            break;
        }
        case gtInsertSpline:
        case gtInsertFillSpline:
            SaveUndoState();
            FinishPointShape(true);
            break;
        case gtInsertGraphClass:
            SaveUndoState();
            if (FMoveGraph) {
                FMoveGraph->SetGraphBounds(true, band.Left, band.Top, band.Width(), band.Height(),
                                           0);
                FMoveGraph->SetDesignState(FMoveGraph->DesignState() + TDesignStates{dsFocused});
            }
            State.Exclude(rsInserting);
            Repaint();
            {
                TNotifyValue data;
                data.Graph = FMoveGraph;
                Notify(deNewGraphInsert, data);
            }
            FMoveGraph = nullptr;
            break;
        default: {
            const QString name = InsertedClassName(Mode);
            SaveUndoState();
            FStartPos = TGPPointF(float(band.Left), float(band.Top));
            FMovePos = TGPPointF(float(band.Right), float(band.Bottom));
            if (TGraph* g = name.isEmpty() ? nullptr : CreateGraphByClassName(name))
                InsertNewGraph(g);
            else
                State.Exclude(rsInserting);
            break;
        }
        }
        return;
    }
    TGraph* target = CapturedGraph();
    if (!target)
        target = HitGraph(x, y);
    if (target) {
        const TGPPointF p = target->ToGraphCoord(x, y);
        target->MouseUp(button, shift, p.X, p.Y);
    }
}

void TRootGraph::InsertNewGraph(TGraph* graph) {
    AddGraph(graph);
    const double l = std::min(FStartPos.X, FMovePos.X), t = std::min(FStartPos.Y, FMovePos.Y);
    graph->SetGraphBounds(true, l, t, std::abs(FMovePos.X - FStartPos.X),
                          std::abs(FMovePos.Y - FStartPos.Y), 0);
    graph->SetDesignState(graph->DesignState() + TDesignStates{dsFocused});
    graph->Border().Width = ConvertUnit(Pixel, DocumentUnit(), 1);
    State.Exclude(rsInserting);
    Repaint();
    TNotifyValue data;
    data.Graph = graph;
    data.Flag = FInsertedByClick;
    Notify(deNewGraphInsert, data);
}

void TRootGraph::FinishPointShape(bool spline) {
    const QString name = InsertedClassName(Mode);
    std::vector<TGPPointF> pts = FPolygonPts;
    if (!spline && !pts.empty())
        pts.pop_back(); // the moving point
    if (Mode == gtInsertBezier || Mode == gtInsertFillBezier) {
        const int n = int(FPolygonPts.size());
        const int take = (n - 4) / 3 * 3 + 4;
        pts.assign(FPolygonPts.begin(), FPolygonPts.begin() + std::min(n, take));
    }
    TGraph* g = name.isEmpty() || pts.size() < 2 ? nullptr : CreateGraphByClassName(name);
    if (g) {
        AddGraph(g);
        TFloatRect r{kBig, kBig, -kBig, -kBig};
        for (const TGPPointF& p : pts) {
            r.Left = std::min(r.Left, double(p.X));
            r.Top = std::min(r.Top, double(p.Y));
            r.Right = std::max(r.Right, double(p.X));
            r.Bottom = std::max(r.Bottom, double(p.Y));
        }
        g->SetGraphBounds(true, r.Left, r.Top, std::max(r.Width(), 1e-6),
                          std::max(r.Height(), 1e-6), 0);
        for (const TGPPointF& p : pts) {
            TCtrlHandle* h = g->CtrlHandles().Add();
            h->Kind = pkFreeHandle;
            h->Style = THandleStyles{psConnect};
            h->MoveStyle = msFree;
            h->X = p.X - r.Left;
            h->Y = p.Y - r.Top;
            h->Name = QStringLiteral("vertex") + QString::number(g->CtrlHandles().Count());
        }
        g->FitToHandles();
        g->SetEditMode(FEditMode);
        g->SetDesignState(g->DesignState() + TDesignStates{dsFocused});
        g->Repaint();
    }
    FPolygonPts.clear();
    FPolygonRect = {kBig, kBig, -kBig, -kBig};
    FCaptured = false;
    State.Exclude(rsInserting);
    if (g && spline) {
        TNotifyValue data;
        data.Graph = g;
        Notify(deNewGraphInsert, data);
    }
}

// --- selection and grouping -------------------------------------------------------------------

void TRootGraph::SelectByRect(const TFloatRect& rect) {
    TNotifyValue data;
    data.Numbers = {rect.Left, rect.Top, rect.Right, rect.Bottom};
    Notify(deSelectGraphByRect, data);
}

std::vector<TGraph*> TRootGraph::SelectedGraphs() {
    std::vector<TGraph*> list;
    TNotifyValue data;
    data.List = &list;
    Notify(deAddSelectedToList, data);
    return list;
}

TGraph* TRootGraph::GroupSelected() {
    SaveUndoState();
    std::vector<TGraph*> collected;
    struct Walk {
        static void Collect(TGraph* parent, std::vector<TGraph*>& out) {
            for (TGraph* m : parent->Graphs()) {
                if (!m->Locked() && (m->IsSelected() || m->IsFocused()))
                    out.push_back(m);
                else
                    Collect(m, out);
            }
        }
    };
    Walk::Collect(this, collected);
    if (collected.empty())
        return nullptr;
    double l = kBig, t = kBig, r = -kBig, b = -kBig;
    for (TGraph* g : collected) {
        g->Parent()->RemoveGraph(g);
        const TFloatRect box = g->GetAbsoluteBounds();
        l = std::min(l, box.Left);
        t = std::min(t, box.Top);
        r = std::max(r, box.Right);
        b = std::max(b, box.Bottom);
    }
    TGraph* group = new TGraph();
    group->FLeft = l;
    group->FTop = t;
    AddGraph(group);
    group->SetWidth(r - l);
    group->SetHeight(b - t);
    for (TGraph* g : collected) {
        group->AddGraph(g);
        g->FDesignState.Exclude(dsFocused).Exclude(dsSelected).Exclude(dsCaptureMouse);
        g->FGrouped = true;
        g->SetGraphBounds(false, g->Left() - l, g->Top() - t, g->Width(), g->Height(), g->Angle());
    }
    group->FDesignState.Include(dsFocused);
    group->Repaint();
    return group;
}

} // namespace strellis
